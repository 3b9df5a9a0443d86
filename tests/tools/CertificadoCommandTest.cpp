// quorzel certificado run as a child process: the e-CPF of the test hierarchy read from a file in
// its three accepted forms and from the user's "my" store, compared with what OpenSSL reads from the
// same certificate; the verification date, the certification chain, and the exit statuses of
// certificates that cannot be loaded and of wrong usage.
#include <gtest/gtest.h>

#include <openssl/objects.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CertificadoJsonKeys.h"
#include "ChildProcess.h"
#include "ToolPaths.h"
#include "platform/text/CodePage.h"
#include "tests/support/TestPki.h"
#include "tools/quorzel/JsonWriter.h"

namespace {

using namespace qz::testpki;
using qz::cli::JsonWriter;
using qz::test::kPlainKeys;
using qz::test::runChild;
using qz::test::topLevelKeys;

// Throws rather than returning an empty path, because an empty home would make every `home /
// "stores"` below a relative path under the current directory, and SetUp and TearDown would then
// delete and fill that folder instead.
std::filesystem::path quorzelHome() {
  const char* home = std::getenv("QUORZEL_HOME");
  if (home == nullptr || *home == '\0') throw std::runtime_error("QUORZEL_HOME is not set");
  return home;
}

// `"name": value` as the object's members are written.
std::string member(const std::string& name, const std::string& text) {
  return JsonWriter::quote(name) + ": " + JsonWriter::quote(text);
}
// The numeric overload writes the number unquoted, the way codes and counts appear in the JSON, so
// `member("verificarValidade", 1)` gives `"verificarValidade": 1`.
std::string member(const std::string& name, long long number) {
  return JsonWriter::quote(name) + ": " + std::to_string(number);
}
// An array member of the top-level object, one element a line.
std::string arrayMember(const std::string& name, const std::vector<std::string>& quotedElements) {
  if (quotedElements.empty()) return JsonWriter::quote(name) + ": []";
  std::string out = JsonWriter::quote(name) + ": [";
  for (std::size_t i = 0; i < quotedElements.size(); ++i) out += (i == 0 ? "\n    " : ",\n    ") + quotedElements[i];
  return out + "\n  ]";
}
// Quotes every text through the program's own JsonWriter, so any escaping the expectation needs is
// the one the output uses.
std::string textArray(const std::string& name, const std::vector<std::string>& texts) {
  std::vector<std::string> quoted;
  for (const auto& t : texts) quoted.push_back(JsonWriter::quote(t));
  return arrayMember(name, quoted);
}

// Reads the first subject entry with that NID into a zeroed 512-byte buffer, so a name without
// such an entry comes back as an empty string.
std::string subjectText(const Cert& cert, int nid) {
  char text[512] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert.get()), nid, text, sizeof text);
  return text;
}

// OpenSSL's view of the extensions the component lists: every one but basic constraints and the
// authority key identifier, in certificate order; values cut at their first zero byte.
struct OpenSslExtensions {
  std::vector<std::string> oids;
  std::vector<std::string> values;
  std::vector<std::string> critical;
};
// Walks the extensions by index, so the lists keep certificate order. OBJ_obj2txt with its last
// argument 1 gives the dotted numeric form, which is what the two skipped OIDs are compared
// against and what the program lists.
OpenSslExtensions extensionsOf(const Cert& cert) {
  OpenSslExtensions out;
  for (int i = 0; i < X509_get_ext_count(cert.get()); ++i) {
    X509_EXTENSION* ext = X509_get_ext(cert.get(), i);
    char oid[128] = {};
    OBJ_obj2txt(oid, sizeof oid, X509_EXTENSION_get_object(ext), 1);
    if (std::string(oid) == "2.5.29.19" || std::string(oid) == "2.5.29.35") continue;
    const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(ext);
    // The value is the extension's raw DER content, not a printable rendering of it.
    std::string bytes(reinterpret_cast<const char*>(ASN1_STRING_get0_data(data)),
                      static_cast<std::size_t>(ASN1_STRING_length(data)));
    out.oids.push_back(oid);
    // find returns npos when there is no zero byte, so substr then keeps the whole value; the cut
    // bytes are converted from the ANSI code page to UTF-8 before quoting.
    out.values.push_back(qz::text::ansiToUtf8(bytes.substr(0, bytes.find('\0'))));
    // Kept as the texts "1" and "0" and later given to arrayMember unquoted, so they come out as
    // JSON numbers like the program's getExtensaoCritica.
    out.critical.push_back(X509_EXTENSION_get_critical(ext) ? "1" : "0");
  }
  return out;
}

// Each test starts with no stores folder and no registry file, and the stores are removed again
// afterwards, so a certificate one test puts in a store cannot be found by the next test. dir_
// holds that test's certificate files.
class CertificadoCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(quorzelHome() / "stores");
    std::filesystem::remove(qz::test::registryFilePath());
  }
  void TearDown() override { std::filesystem::remove_all(quorzelHome() / "stores"); }

  // Runs the quorzel program as a child process; the result carries its exit status and its
  // captured standard output and error.
  static qz::test::ChildResult quorzel(const std::vector<std::string>& args) {
    return runChild(qz::test::quorzelProgram(), args);
  }
  // Lays the store out as QUORZEL_HOME/stores/<store>/<thumbprint>.cer holding the DER bytes, one
  // file per certificate.
  static void putInStore(const std::string& store, const Cert& cert) {
    const auto folder = quorzelHome() / "stores" / store;
    std::filesystem::create_directories(folder);
    writeFile(folder / (cert.thumbprint() + ".cer"), cert.der());
  }
  // Substring match, so the expected text may sit anywhere in the output; a failure prints both
  // the expected text and the whole output.
  static void expectHas(const std::string& output, const std::string& expected) {
    EXPECT_NE(output.find(expected), std::string::npos) << "missing:\n" << expected << "\nin:\n" << output;
  }

  // One hierarchy shared by all tests, so its certificates, serials and thumbprints are the same
  // in every test.
  const IcpHierarchy& h_ = IcpHierarchy::shared();
  TempDir dir_;
};

TEST_F(CertificadoCommandTest, EcpfFieldsAreWhatOpenSslReads) {
  const auto file = dir_.write("ecpf.cer", h_.ecpf.der());
  // The JSON must list exactly the plain keys in their order, since topLevelKeys is compared as a
  // whole vector.
  const auto result = quorzel({"certificado", "--arquivo", file.string(), "--json"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string& json = result.out;
  EXPECT_EQ(topLevelKeys(json), kPlainKeys);

  const auto& holder = h_.options().holder;
  const OpenSslExtensions extensions = extensionsOf(h_.ecpf);
  const unsigned char* aki = nullptr;
  // The e-CPF's authority key identifier is expected to equal the intermediate's subject key
  // identifier, read from the issuer because extensionsOf leaves that extension out.
  const ASN1_OCTET_STRING* ski = X509_get0_subject_key_id(h_.intermediate.get());
  ASSERT_NE(ski, nullptr);
  aki = ASN1_STRING_get0_data(ski);
  const std::string authorityKeyId = toHex(Bytes(aki, aki + ASN1_STRING_length(ski)));

  // The CN and the serial are each checked twice: once against what OpenSSL reads and once against
  // the values the hierarchy was built with. Key usage 128, 64 and 32 are listed separately in
  // that order. getCNPJ is empty because an e-CPF carries none. The chain count is 0 because
  // --cadeia is not given.
  for (const std::string& expected : {
           member("getIdCertificado", h_.ecpf.thumbprint()),
           member("getAssuntoCN", subjectText(h_.ecpf, NID_commonName)),
           member("getAssuntoCN", holder.personName + ":" + holder.person.cpf),
           member("getAssuntoO", subjectText(h_.ecpf, NID_organizationName)),
           member("getAssuntoC", "BR"),
           member("getEmissorCN", IcpHierarchy::kIntermediateCn),
           member("getNumeroSerial", toHex(h_.ecpf.serialContent())),
           member("getNumeroSerial", "1A2B3C4D5E6F7081"),
           member("verificarValidade", 1),
           member("getCPF", holder.person.cpf),
           member("getDataNascimentoTitular", holder.person.birthDate),
           member("getNIS", holder.person.nis),
           member("getRG", holder.person.rg),
           member("getOrgaoExpedidor", holder.person.rgIssuer),
           member("getCEIPF", holder.ceiPerson),
           member("getCNPJ", ""),
           member("getTituloEleitor", holder.voter.number),
           member("getZonaEleitoral", holder.voter.zone),
           member("getSecaoEleitoral", holder.voter.section),
           member("getMunicipioUF", holder.voter.cityState),
           member("getRFC822Name", holder.personEmail),
           member("getCountPoliticas", 1),
           textArray("getPoliticaOID", {IcpHierarchy::kEcpfPolicy}),
           textArray("getPoliticaCPS", {IcpHierarchy::kCpsUri}),
           member("getTipoICPBrasil", 3),
           member("getCountUsoChaves", 3),
           textArray("getUsoChaves", {"128", "64", "32"}),
           textArray("getUsoExtendidoChaves", {"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.4"}),
           textArray("getCRL", {IcpHierarchy::kCrlUri, IcpHierarchy::kCrlUri2}),
           member("getCountExtensoes", static_cast<long long>(extensions.oids.size())),
           textArray("getExtensaoOID", extensions.oids),
           textArray("getExtensaoValor", extensions.values),
           arrayMember("getExtensaoCritica", extensions.critical),
           member("getCountAssuntoOU", 3),
           textArray("getMultiplosAssuntoOU", {"Secretaria Teste Quorzel", "RFB e-CPF A3", "Presencial"}),
           member("isAC", 0),
           member("isAutoAssinada", 0),
           member("getHashIdentificadorAutoridade", authorityKeyId),
           member("getCountCertificadosCadeia", 0),
       }) {
    expectHas(json, expected);
  }
  // Extension values are raw bytes: at least one of them needs escaping to stay valid JSON.
  EXPECT_NE(textArray("getExtensaoValor", extensions.values).find("\\u00"), std::string::npos);
}

TEST_F(CertificadoCommandTest, EveryFileFormGivesTheSameFields) {
  const auto der = dir_.write("ecpf.cer", h_.ecpf.der());
  // The reference run is taken from the DER file with --json placed before --arquivo, so the other
  // runs also show that option order does not change the output.
  const auto reference = quorzel({"certificado", "--json", "--arquivo", der.string()});
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  // The other accepted forms are PEM, PEM preceded by a line of text and using CRLF, base64
  // wrapped every 64 characters with CRLF, and base64 on one line. Each must give byte-for-byte
  // the same stdout as the DER file.
  const std::vector<std::pair<const char*, std::string>> forms = {
      {"ecpf.pem", h_.ecpf.pem()},
      {"ecpf-crlf.pem", "texto antes\r\n" + h_.ecpf.pem()},
      {"ecpf.b64", h_.ecpf.base64(64, "\r\n")},
      {"ecpf-uma-linha.txt", h_.ecpf.base64()},
  };
  for (const auto& [name, content] : forms) {
    SCOPED_TRACE(name);
    const auto file = dir_.write(name, content);
    const auto result = quorzel({"certificado", "--arquivo", file.string(), "--json"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, reference.out);
  }
}

TEST_F(CertificadoCommandTest, ThumbprintFindsTheCertificateInTheUsersStore) {
  const auto file = dir_.write("ecpf.cer", h_.ecpf.der());
  // The reference run reads the file before the certificate is put into any store.
  const auto fromFile = quorzel({"certificado", "--arquivo", file.string(), "--json"});
  ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.err;

  putInStore("my", h_.ecpf);
  // Rewrites the thumbprint in lowercase pairs joined by colons, e.g. "AB12CD" becomes "ab:12:cd".
  // Both spellings must find the same certificate in "my".
  std::string lowerWithColons;
  const std::string thumbprint = h_.ecpf.thumbprint();
  // Steps two characters at a time, with a colon before every pair except the first.
  for (std::size_t i = 0; i < thumbprint.size(); i += 2) {
    if (i > 0) lowerWithColons += ':';
    for (const char ch : thumbprint.substr(i, 2)) lowerWithColons += static_cast<char>(std::tolower(ch));
  }
  for (const std::string& typed : {thumbprint, lowerWithColons}) {
    SCOPED_TRACE(typed);
    const auto result = quorzel({"certificado", typed, "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, fromFile.out);
  }
}

TEST_F(CertificadoCommandTest, CertificatesThatDoNotLoadEndWithStatusOne) {
  // The "my" store is not empty, so the -202 below comes from a thumbprint that matches nothing,
  // not from a missing store.
  putInStore("my", h_.ecpf);
  // The stranger is built here and never written to any store, so its thumbprint is well formed
  // but unknown.
  const Cert stranger = CertificateBuilder().subject(Name{{"CN", "Ninguem"}}).key(Key::pooled(KeyKind::Rsa2048, 7)).build();
  const auto notCertificate = dir_.write("nao-certificado.der", Bytes{0x30, 0x03, 0x02, 0x01, 0x05});

  struct Case {
    const char* label;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"thumbprint no store holds", {"certificado", stranger.thumbprint()}},
      {"DER that is no certificate", {"certificado", "--arquivo", notCertificate.string()}},
  };
  // Each case runs twice, as a human report and with --json. The human run writes nothing to
  // stdout and names -202 on stderr. The JSON run still writes the full plain key set, with an
  // empty id and -202 in both verificarValidade and status. Both runs end with status 1.
  for (const auto& [label, args] : cases) {
    SCOPED_TRACE(label);
    const auto human = quorzel(args);
    EXPECT_EQ(human.exitStatus, 1);
    EXPECT_EQ(human.out, "");
    expectHas(human.err, "-202 (nenhum certificado)");

    // Copies the arguments and appends --json, so the same case is tried in both output modes.
    auto jsonArgs = args;
    jsonArgs.push_back("--json");
    const auto json = quorzel(jsonArgs);
    EXPECT_EQ(json.exitStatus, 1);
    EXPECT_EQ(topLevelKeys(json.out), kPlainKeys);
    expectHas(json.out, member("getIdCertificado", ""));
    expectHas(json.out, member("verificarValidade", -202));
    expectHas(json.out, member("status", -202));
  }
}

TEST_F(CertificadoCommandTest, VerificationDateDecidesTheValidityVerdict) {
  const auto file = dir_.write("ecpf.cer", h_.ecpf.der());
  // Today's local time is formatted as dd/mm/YYYY HH:MM:SS, the same form the fixed dates are
  // written in; this expects the e-CPF to be valid at the moment the test runs.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char today[32];
  std::strftime(today, sizeof today, "%d/%m/%Y %H:%M:%S", &local);

  struct Case {
    std::string date;
    int validity;
    int exitStatus;
  };
  // Dates in 2000 and 2100 each give their own negative verdict, and unparseable text gives -605.
  // Each of these ends with status 1, while today gives 1 and status 0.
  const std::vector<Case> cases = {
      {"01/01/2000", -902, 1},
      {"01/01/2100", -903, 1},
      {today, 1, 0},
      {"isto não é data", -605, 1},
  };
  for (const auto& [date, validity, exitStatus] : cases) {
    SCOPED_TRACE(date);
    const auto json = quorzel({"certificado", "--arquivo", file.string(), "--data-verificacao", date, "--json"});
    EXPECT_EQ(json.exitStatus, exitStatus) << json.err;
    // setDataVerifica reports 1 in every case, including the unparseable date, and its key appears
    // exactly once.
    expectHas(json.out, member("setDataVerifica", 1));
    expectHas(json.out, member("verificarValidade", validity));
    const auto keys = topLevelKeys(json.out);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "setDataVerifica"), 1);
  }

  // The human report shows the verification date line and spells out what -902 means.
  const auto human = quorzel({"certificado", "--arquivo", file.string(), "--data-verificacao", "01/01/2000"});
  EXPECT_EQ(human.exitStatus, 1) << human.err;
  expectHas(human.out, "Data de verificação:");
  expectHas(human.out, "-902 (a data de referência é anterior ao início da validade)");
}

TEST_F(CertificadoCommandTest, ChainThroughTheStoresHasThreeElementsWithoutErrors) {
  // The issuers are placed in the "root" and "ca" stores; the e-CPF itself is read from a PEM
  // file.
  putInStore("root", h_.root);
  putInStore("ca", h_.intermediate);
  const auto file = dir_.write("ecpf.pem", h_.ecpf.pem());

  const auto json = quorzel({"certificado", "--arquivo", file.string(), "--cadeia", "--json"});
  ASSERT_EQ(json.exitStatus, 0) << json.err;
  std::vector<std::string> keys = kPlainKeys;
  // Inserting the two-element list before existeChavePrivada puts verificarCadeiaCertificacao and
  // then cadeia at that point, the only keys --cadeia adds.
  keys.insert(std::find(keys.begin(), keys.end(), "existeChavePrivada"), {"verificarCadeiaCertificacao", "cadeia"});
  EXPECT_EQ(topLevelKeys(json.out), keys);
  expectHas(json.out, member("verificarCadeiaCertificacao", 0));
  expectHas(json.out, member("getCountCertificadosCadeia", 3));
  const std::vector<const Cert*> expected = {&h_.ecpf, &h_.intermediate, &h_.root};
  // Each expected element is searched for from the end of the previous match, so the chain must
  // run e-CPF, intermediate, root in that order. Each element's hash is followed directly by its
  // status, and its error must be 0 within the next 200 characters.
  std::size_t at = json.out.find("\"cadeia\": [");
  ASSERT_NE(at, std::string::npos);
  for (const Cert* cert : expected) {
    const std::string element = "    {\n      " + member("getHashCadeiaCertificacao", cert->thumbprint()) +
                                ",\n      \"getStatusCadeiaCertificacao\": ";
    const std::size_t found = json.out.find(element, at);
    ASSERT_NE(found, std::string::npos) << element << "\nin:\n" << json.out;
    expectHas(json.out.substr(found, 200), member("getErrorCadeiaCertificacao", 0));
    at = found + element.size();
  }

  // The human chain report names the overall verdict "0 (sem erros)" and shows the root as its
  // thumbprint with its CN, marked "autoassinado".
  const auto human = quorzel({"certificado", "--arquivo", file.string(), "--cadeia"});
  ASSERT_EQ(human.exitStatus, 0) << human.err;
  expectHas(human.out, "Cadeia de certificação:");
  expectHas(human.out, "0 (sem erros)");
  expectHas(human.out, h_.root.thumbprint() + " (" + IcpHierarchy::kRootCn + ")");
  expectHas(human.out, "autoassinado");
}

TEST_F(CertificadoCommandTest, ChainWithoutTheIssuersIsANegativeVerdict) {
  // SetUp removed every store, so neither issuer can be found; without issuers the chain verdict
  // alone makes the status 1.
  const auto file = dir_.write("ecpf.cer", h_.ecpf.der());
  const auto result = quorzel({"certificado", "--arquivo", file.string(), "--cadeia"});
  EXPECT_EQ(result.exitStatus, 1) << result.err;
  expectHas(result.out, "cadeia incompleta");
}

TEST_F(CertificadoCommandTest, RevokedCertificateIsANegativeVerdict) {
  putInStore("root", h_.root);
  putInStore("ca", h_.intermediate);
  // The CRL revokes the e-CPF with reason KeyCompromise. It is written under stores/ca/crls as its
  // DER bytes, named by the hex SHA-1 of those bytes.
  const Crl crl = h_.crlBuilder().revoke(h_.ecpf, utc(2009, 5, 4, 13, 34, 43), reason::KeyCompromise).build();
  const auto crls = quorzelHome() / "stores" / "ca" / "crls";
  std::filesystem::create_directories(crls);
  writeFile(crls / (toHex(sha1Of(crl.der())) + ".crl"), crl.der());
  const auto file = dir_.write("ecpf.cer", h_.ecpf.der());

  // No --cadeia is given, yet the stored CRL is found and checked. The date verdict stays 1, while
  // the revocation check gives -901 with reason "01" and status 1.
  const auto json = quorzel({"certificado", "--arquivo", file.string(), "--json"});
  EXPECT_EQ(json.exitStatus, 1) << json.err;
  expectHas(json.out, member("verificarValidade", 1));
  expectHas(json.out, member("existeCRL", 1));
  expectHas(json.out, member("verificarCRL", -901));
  expectHas(json.out, member("getMotivoRevogacao", "01"));

  const auto human = quorzel({"certificado", "--arquivo", file.string()});
  EXPECT_EQ(human.exitStatus, 1) << human.err;
  expectHas(human.out, "-901 (certificado revogado)");
  expectHas(human.out, "comprometimento da chave (01)");
}

TEST_F(CertificadoCommandTest, DownloadWithoutAddressIsANegativeVerdict) {
  // The root carries no distribution point: the download fails before any connection is tried.
  const auto file = dir_.write("raiz.cer", h_.root.der());
  const auto json = quorzel({"certificado", "--arquivo", file.string(), "--baixar-crl", "--json"});
  EXPECT_EQ(json.exitStatus, 1) << json.err;
  expectHas(json.out, member("baixarCRL", -601));
  // baixarCRL is the only key --baixar-crl adds, placed right before existeCRL.
  std::vector<std::string> keys = kPlainKeys;
  keys.insert(std::find(keys.begin(), keys.end(), "existeCRL"), "baixarCRL");
  EXPECT_EQ(topLevelKeys(json.out), keys);

  const auto human = quorzel({"certificado", "--arquivo", file.string(), "--baixar-crl"});
  EXPECT_EQ(human.exitStatus, 1) << human.err;
  expectHas(human.out, "-601 (nenhum endereço de LCR que possa ser usado)");

  // Without --baixar-crl the same root ends with status 0, so the failed download alone is what
  // gives status 1 above.
  const auto without = quorzel({"certificado", "--arquivo", file.string()});
  EXPECT_EQ(without.exitStatus, 0) << without.err;
}

TEST_F(CertificadoCommandTest, HumanReportReadsLikeADetailsPane) {
  const auto file = dir_.write("ecpf.cer", h_.ecpf.der());
  const auto result = quorzel({"certificado", "--arquivo", file.string()});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Each label and its value are checked as separate strings, so the spacing between them is free,
  // while most values must end their line. Key usages are named with their numbers, and the policy
  // OID is followed by a colon and its CPS URI after "DPC".
  const auto& holder = h_.options().holder;
  for (const std::string& expected : {
           std::string("Titular:"), holder.personName + ":" + holder.person.cpf + "\n",
           std::string("Emissor:"), std::string(IcpHierarchy::kIntermediateCn) + "\n",
           std::string("Válido de "), std::string("Número de série:"), std::string("1A2B3C4D5E6F7081\n"),
           std::string("Impressão digital (SHA-1):"), h_.ecpf.thumbprint() + "\n",
           std::string("E-mail:"), holder.personEmail + "\n",
           std::string("Tipo ICP-Brasil:"), std::string("A3\n"),
           std::string("CPF:"), holder.person.cpf + "\n",
           std::string("Data de nascimento:"), std::string("15/03/1980\n"),
           std::string("Título de eleitor:"), holder.voter.number + "\n",
           std::string("assinatura digital (128), não repúdio (64), cifragem de chave (32)\n"),
           std::string("autenticação de cliente (1.3.6.1.5.5.7.3.2)"),
           std::string(IcpHierarchy::kEcpfPolicy) + ":", std::string("DPC ") + IcpHierarchy::kCpsUri + "\n",
           std::string("Verificação da validade:"), std::string("1 (dentro da validade)\n"),
       }) {
    expectHas(result.out, expected);
  }
  // Holder data the certificate does not carry is not shown.
  EXPECT_EQ(result.out.find("CNPJ"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Responsável"), std::string::npos) << result.out;
}

TEST_F(CertificadoCommandTest, FilesThatAreNoCertificateEndWithStatusOne) {
  // These contents are none of the accepted forms: an empty file, plain text, PEM with no end
  // line, PEM with a character outside base64, and 1024 * 1024 + 1 bytes, one past 1 MiB.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"vazio.cer", ""},
      {"texto.txt", "isto não é um certificado"},
      {"pem-sem-fim.pem", "-----BEGIN CERTIFICATE-----\nMIIB\n"},
      {"pem-invalido.pem", "-----BEGIN CERTIFICATE-----\nMII*B\n-----END CERTIFICATE-----\n"},
      {"grande.cer", std::string(1024 * 1024 + 1, '\x30')},
  };
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    const auto file = dir_.write(name, content);
    // Unlike an unknown thumbprint, a file that does not load writes nothing to stdout even with
    // --json. Stderr starts with the program, the command and the path.
    const auto result = quorzel({"certificado", "--arquivo", file.string(), "--json"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    expectHas(result.err, "quorzel certificado: " + file.string() + ": ");
  }
  // A missing file is also status 1, with its own message.
  const auto missing = quorzel({"certificado", "--arquivo", (dir_.path() / "nao-existe.cer").string()});
  EXPECT_EQ(missing.exitStatus, 1);
  expectHas(missing.err, "o arquivo não existe");
}

TEST_F(CertificadoCommandTest, WrongUsageEndsWithStatusTwo) {
  const std::string thumbprint = h_.ecpf.thumbprint();
  // Each case is malformed input: no source, or --json alone; both a thumbprint and a file; two
  // thumbprints; a thumbprint one character short or two characters long; a non-hex first
  // character; --arquivo with no value or an empty one; an option missing its value; an unknown
  // option; and a repeated flag. A well-formed but unknown thumbprint is status 1, not 2.
  const std::vector<std::vector<std::string>> cases = {
      {"certificado"},
      {"certificado", "--json"},
      {"certificado", thumbprint, "--arquivo", "ecpf.cer"},
      {"certificado", thumbprint, thumbprint},
      {"certificado", thumbprint.substr(1)},
      {"certificado", thumbprint + "00"},
      {"certificado", "G" + thumbprint.substr(1)},
      {"certificado", "--arquivo"},
      {"certificado", "--arquivo", ""},
      {"certificado", thumbprint, "--data-verificacao"},
      {"certificado", thumbprint, "--xml"},
      {"certificado", thumbprint, "--cadeia", "--cadeia"},
  };
  for (const auto& args : cases) {
    // Labels any failure with the whole argument vector.
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto result = quorzel(args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    expectHas(result.err, "Uso: quorzel certificado");
  }
}

TEST_F(CertificadoCommandTest, HelpSaysWhatStatusOneMeans) {
  // --help writes the usage to stdout with status 0, and the usage names what status 1 means.
  const auto result = quorzel({"certificado", "--help"});
  EXPECT_EQ(result.exitStatus, 0);
  expectHas(result.out, "Uso: quorzel certificado (THUMBPRINT | --arquivo ARQ)");
  expectHas(result.out, "Status 1: nenhum certificado foi carregado");
}

}  // namespace
