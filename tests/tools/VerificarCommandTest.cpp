// quorzel verificar run as a child process on files signed with the test hierarchy: the valid file,
// the files each verdict turns invalid, the file without signers, the JSON document with each
// signer's certificate object, a detached signature with --original, and wrong usage.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "SignedFiles.h"
#include "ToolPaths.h"
#include "tests/support/TestPki.h"
#include "tools/quorzel/JsonWriter.h"

namespace {

using namespace qz::testpki;
using qz::cli::JsonWriter;
using qz::test::ChildResult;
using qz::test::describedSigner;
using qz::test::signedWithLists;

// Collects, in order, the keys that start a line after exactly `indent` spaces; keys use only
// ASCII letters and digits. With two blanks a level, indent 2 gives the top object's members and 6
// gives the members of objects inside its "assinaturas" array (2 for the member, 4 for the array
// element, 6 for its members).
std::vector<std::string> keysAt(const std::string& json, std::size_t indent) {
  std::vector<std::string> keys;
  const std::regex key("^" + std::string(indent, ' ') + "\"([A-Za-z0-9]+)\": ", std::regex::multiline);
  for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it) {
    keys.push_back((*it)[1].str());
  }
  return keys;
}

// Builds a member exactly as the tool prints it, with the writer's own quoting so escapes match.
// For example, member("getCountCRLs", 4) gives "getCountCRLs": 4 with the name quoted.
std::string member(const std::string& name, const std::string& text) {
  return JsonWriter::quote(name) + ": " + JsonWriter::quote(text);
}
std::string member(const std::string& name, long long number) {
  return JsonWriter::quote(name) + ": " + std::to_string(number);
}

// `document` (written two blanks a level) as it reads nested `levels` levels deep.
std::string nested(std::string document, std::size_t levels) {
  // Dropping the final newline makes the result end at the closing brace. For example, "{\n
  // \"a\": 1\n}\n" at 3 levels becomes "{", then the member indented 8 spaces, then "}" indented 6
  // spaces.
  if (!document.empty() && document.back() == '\n') document.pop_back();
  std::string out;
  for (const char ch : document) {
    out.push_back(ch);
    if (ch == '\n') out.append(levels * 2, ' ');
  }
  return out;
}

class VerificarCommandTest : public ::testing::Test {
 protected:
  // Each test starts with the root trusted and the intermediate in "ca", and TearDown removes them
  // so later tests start empty.
  void SetUp() override { qz::test::installTestHierarchy(h_); }
  void TearDown() override { qz::test::removeStores(); }

  static ChildResult quorzel(const std::vector<std::string>& args) {
    return qz::test::runChild(qz::test::quorzelProgram(), args);
  }
  static void expectHas(const std::string& output, const std::string& expected) {
    EXPECT_NE(output.find(expected), std::string::npos) << "missing:\n" << expected << "\nin:\n" << output;
  }

  const IcpHierarchy& h_ = IcpHierarchy::shared();
  TempDir dir_;
  // The content includes accented characters, so the SHA-1 checked in the reports covers their
  // UTF-8 bytes.
  const Bytes content_ = bytesOf("Contrato de prestação de serviços, versão final.\n");
};

TEST_F(VerificarCommandTest, CleanFileIsValid) {
  const auto file = dir_.write(
      "contrato.txt.p7s", signedWithLists(content_, {describedSigner(h_.ecpf, "contrato.txt", "Contrato assinado")}));
  const ChildResult result = quorzel({"verificar", file.string()});
  ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  // Both 13:34:43 (the signed UTC time) and 10:34:43 (the calculated time, three hours earlier)
  // must appear. A missing timestamp (-30018) still allows the verdict "valid".
  for (const std::string& expected :
       {std::string("Assinaturas:"), std::string("MARIA DA SILVA TESTE:12345678909"), std::string("CPF:"),
        std::string("12345678909"), std::string("04/05/2009 13:34:43"), std::string("04/05/2009 10:34:43"),
        std::string("1 (a assinatura confere com o conteúdo)"), std::string("1 (válido e não revogado)"),
        std::string("0 (sem erros)"), std::string("-30018 (nenhum carimbo do tempo)"), std::string("contrato.txt"),
        std::string("Contrato assinado"), toHex(sha1Of(content_)), h_.ecpf.thumbprint(),
        std::string("\nVeredito: Assinatura válida\n")}) {
    expectHas(result.out, expected);
  }
}

TEST_F(VerificarCommandTest, EcnpjSignerShowsItsCnpj) {
  const auto file = dir_.write("balanco.p7s", signedWithLists(content_, {describedSigner(h_.ecnpj, "b.pdf", "")}));
  const ChildResult result = quorzel({"verificar", file.string()});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  expectHas(result.out, "CNPJ:");
  // For an e-CNPJ holder the report shows the CNPJ from the hierarchy's options.
  expectHas(result.out, h_.options().holder.cnpj);
}

// Each case builds one bad message, says whether the root stays trusted, and lists fragments the
// JSON document must contain.
struct BadCase {
  const char* name;
  Bytes (*make)(const IcpHierarchy& h, const Bytes& content);
  bool trustRoot;
  std::vector<std::string> expected;  // in the JSON document
};

TEST_F(VerificarCommandTest, EachFailingVerdictMakesTheFileInvalid) {
  const std::vector<BadCase> cases = {
      {"altered content",
       [](const IcpHierarchy& h, const Bytes& c) {
         // Corrupting the content gives -30011, while the certificate (1) and the chain (0) still
         // pass.
         return cmsCorruptContent(signedWithLists(c, {CmsSigner{.cert = h.ecpf}}));
       },
       true,
       {member("getStatusAssinatura", -30011), member("getStatusCertificado", 1), member("getStatusCadeia", 0)}},
      {"altered signature value",
       [](const IcpHierarchy& h, const Bytes& c) {
         // With signer 0's signature value corrupted, its certificate status is -2, getHash is
         // empty and "certificado" is null.
         return cmsCorruptSignature(signedWithLists(c, {CmsSigner{.cert = h.ecpf}}), 0);
       },
       true,
       {member("getStatusAssinatura", -30029), member("getStatusCertificado", -2), member("getHash", ""),
        "\"certificado\": null"}},
      {"second of two signers altered",
       [](const IcpHierarchy& h, const Bytes& c) {
         // Only the second signer is corrupted, so the document holds both status 1 and -30029;
         // one bad signer makes the whole file invalid.
         return cmsCorruptSignature(signedWithLists(c, {CmsSigner{.cert = h.ecpf}, CmsSigner{.cert = h.ecnpj}}), 1);
       },
       true,
       {member("getCountAssinaturas", 2), member("getStatusAssinatura", 1), member("getStatusAssinatura", -30029)}},
      {"no revocation list in the message",
       [](const IcpHierarchy& h, const Bytes& c) { return cmsSign(c, h.ecpf); },
       true,
       {member("getStatusAssinatura", 1), member("getStatusCertificado", -705), member("getCountCRLs", 0)}},
      {"root not trusted",
       [](const IcpHierarchy& h, const Bytes& c) { return signedWithLists(c, {CmsSigner{.cert = h.ecpf}}); },
       false,
       {member("getStatusAssinatura", 1)}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The stores are reinstalled for every case because the previous case may have deleted the
    // root.
    qz::test::installTestHierarchy(h_);
    if (!c.trustRoot)
      std::filesystem::remove(qz::test::quorzelHome() / "stores" / "root" / (h_.root.thumbprint() + ".cer"));
    const auto file = dir_.write("ruim.p7s", c.make(h_, content_));
    const ChildResult json = quorzel({"verificar", file.string(), "--json"});
    EXPECT_EQ(json.exitStatus, 1) << json.out << json.err;
    expectHas(json.out, member("veredito", "Assinatura inválida"));
    for (const auto& expected : c.expected) expectHas(json.out, expected);
    // The human report must give the same verdict and exit status as the JSON one.
    const ChildResult human = quorzel({"verificar", file.string()});
    EXPECT_EQ(human.exitStatus, 1);
    expectHas(human.out, "\nVeredito: Assinatura inválida\n");
  }
}

TEST_F(VerificarCommandTest, MessageWithoutSignersIsNotSigned) {
  // Options with no signers give a well-formed message that has no signatures.
  const auto file = dir_.write("vazio.p7s", cmsSign(content_, CmsOptions{}));
  const ChildResult result = quorzel({"verificar", file.string(), "--json"});
  EXPECT_EQ(result.exitStatus, 1);
  expectHas(result.out, member("verifiqueAssinatura", 1));
  expectHas(result.out, member("getCountAssinaturas", 0));
  expectHas(result.out, member("veredito", "Não assinado"));
  expectHas(result.out, "\"assinaturas\": []");
  expectHas(quorzel({"verificar", file.string()}).out, "Veredito: Não assinado");
}

TEST_F(VerificarCommandTest, FileThatIsNoSignatureIsNotSignedAndSaysWhy) {
  const auto file = dir_.write("texto.txt", "apenas um texto, sem assinatura\n");
  const ChildResult result = quorzel({"verificar", file.string()});
  EXPECT_EQ(result.exitStatus, 1);
  // The code appears in the report and again on stderr.
  expectHas(result.out, "-30002 (o arquivo não é uma mensagem assinada)");
  expectHas(result.out, "Veredito: Não assinado");
  expectHas(result.err, "-30002");
}

TEST_F(VerificarCommandTest, JsonHasTheMethodsAsKeysAndEachSignersCertificado) {
  const auto file =
      dir_.write("dois.p7s", signedWithLists(content_, {describedSigner(h_.ecpf, "contrato.txt", "primeira"),
                                                        describedSigner(h_.ecnpj, "contrato.txt", "segunda")}));
  // --json comes before the file here, so options may precede the file.
  const ChildResult result = quorzel({"verificar", "--json", file.string()});
  ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  const std::string& json = result.out;
  // The top-level keys must appear in exactly this order.
  EXPECT_EQ(keysAt(json, 2), (std::vector<std::string>{"verifiqueAssinatura", "getCountAssinaturas", "getCountCRLs",
                                                       "veredito", "assinaturas"}));
  const std::vector<std::string> signerKeys = {"getStatusAssinatura",
                                               "getStatusCertificado",
                                               "getStatusCadeia",
                                               "getStatusCarimboTempo",
                                               "getHash",
                                               "getNomeArquivo",
                                               "getDescricao",
                                               "getDataUTC",
                                               "getDataCalculada",
                                               "getDataCarimboTempo",
                                               "getHashDocumentoOriginal",
                                               "certificado"};
  std::vector<std::string> both = signerKeys;
  both.insert(both.end(), signerKeys.begin(), signerKeys.end());
  // Both signers carry the same twelve keys in the same order, so the list is repeated once per
  // signer.
  EXPECT_EQ(keysAt(json, 6), both);
  for (const std::string& expected :
       {member("verifiqueAssinatura", 1), member("getCountAssinaturas", 2),
        member("getCountCRLs", 4),  // two signers, each offered the message's two lists
        member("veredito", "Assinatura válida"), member("getHash", h_.ecpf.thumbprint()),
        member("getHash", h_.ecnpj.thumbprint()), member("getDescricao", "primeira"), member("getDescricao", "segunda"),
        member("getDataUTC", "04/05/2009 13:34:43"), member("getDataCalculada", "04/05/2009 10:34:43"),
        member("getDataCarimboTempo", ""), member("getStatusCarimboTempo", -30018),
        member("getHashDocumentoOriginal", toHex(sha1Of(content_)))}) {
    expectHas(json, expected);
  }
  // Each signer's "certificado" is exactly what quorzel certificado --json writes for it.
  for (const Cert* cert : {&h_.ecpf, &h_.ecnpj}) {
    const ChildResult certificado = quorzel({"certificado", cert->thumbprint(), "--json"});
    ASSERT_EQ(certificado.exitStatus, 0) << certificado.err;
    // The certificate document is indented three levels (6 spaces) to match where it sits inside a
    // signer object.
    expectHas(json, "\"certificado\": " + nested(certificado.out, 3));
  }
}

TEST_F(VerificarCommandTest, DetachedSignatureWithItsOriginal) {
  const auto signature =
      dir_.write("contrato.p7s", signedWithLists(content_, {describedSigner(h_.ecpf, "contrato.txt", "")}, true));
  const auto original = dir_.write("contrato.txt", content_);
  Bytes changed = content_;
  // Flipping the low bit of the first byte changes the document while keeping its length.
  changed[0] ^= 1;
  const auto altered = dir_.write("alterado.txt", changed);

  const ChildResult valid = quorzel({"verificar", signature.string(), "--original", original.string(), "--json"});
  EXPECT_EQ(valid.exitStatus, 0) << valid.out << valid.err;
  const auto keys = keysAt(valid.out, 2);
  ASSERT_FALSE(keys.empty()) << valid.err;
  // With --original, the first top-level key becomes verifiqueAssinaturaDetached instead of
  // verifiqueAssinatura.
  EXPECT_EQ(keys.front(), "verifiqueAssinaturaDetached");
  expectHas(valid.out, member("verifiqueAssinaturaDetached", 1));
  // For a detached signature getHashDocumentoOriginal is empty, unlike the attached case.
  expectHas(valid.out, member("getHashDocumentoOriginal", ""));
  expectHas(valid.out, member("veredito", "Assinatura válida"));

  const ChildResult invalid = quorzel({"verificar", signature.string(), "--original", altered.string()});
  EXPECT_EQ(invalid.exitStatus, 1);
  expectHas(invalid.out, "-30011 (o conteúdo não confere com o resumo assinado: o documento foi alterado)");
  expectHas(invalid.out, "Veredito: Assinatura inválida");

  // A missing original is named as such rather than reported as an altered document.
  const ChildResult missing = quorzel({"verificar", signature.string(), "--original", (dir_.path() / "nada").string()});
  EXPECT_EQ(missing.exitStatus, 1);
  // A missing original produces no report at all; only stderr explains it.
  EXPECT_EQ(missing.out, "");
  expectHas(missing.err, "o documento original não existe");
}

TEST_F(VerificarCommandTest, TextsOfTheSignedFileAreMadeSafe) {
  const auto file =
      dir_.write("x.p7s", signedWithLists(content_, {describedSigner(h_.ecpf, "a\x1b[2Jb.txt", "desc\x1b]0;t\x07")}));
  const ChildResult human = quorzel({"verificar", file.string()});
  EXPECT_EQ(human.exitStatus, 0) << human.err;
  // Control characters are replaced with '?' in the human report, so no ESC or BEL byte reaches
  // the terminal.
  EXPECT_EQ(human.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(human.out.find('\x07'), std::string::npos);
  expectHas(human.out, "a?[2Jb.txt");
  const ChildResult json = quorzel({"verificar", file.string(), "--json"});
  // JSON keeps the original text as the value but escapes it, so no raw ESC byte appears.
  expectHas(json.out, member("getNomeArquivo", "a\x1b[2Jb.txt"));
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
}

TEST_F(VerificarCommandTest, WrongUsageExitsWithTwo) {
  const auto file = dir_.write("a.p7s", signedWithLists(content_, {CmsSigner{.cert = h_.ecpf}}));
  // Cases: no file, two files, --original with no value or an empty one, an empty file name, an
  // unknown option, and a repeated --json. Each must exit 2 with the usage text on stderr and
  // nothing on stdout.
  const std::vector<std::vector<std::string>> cases = {
      {"verificar"},
      {"verificar", file.string(), file.string()},
      {"verificar", file.string(), "--original"},
      {"verificar", file.string(), "--original", ""},
      {"verificar", ""},
      {"verificar", file.string(), "--desconhecida"},
      {"verificar", file.string(), "--json", "--json"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size());
    const ChildResult result = quorzel(args);
    EXPECT_EQ(result.exitStatus, 2) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    expectHas(result.err, "Uso: quorzel verificar");
  }
  // --ajuda is not an error: the usage text goes to stdout with exit 0.
  const ChildResult help = quorzel({"verificar", "--ajuda"});
  EXPECT_EQ(help.exitStatus, 0);
  expectHas(help.out, "Uso: quorzel verificar ARQ [--original ARQ] [--json]");
}

}  // namespace
