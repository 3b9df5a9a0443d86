// The demonstration of ./run.sh, run step by step as child processes inside the test's own private
// folders: quorzel-demo prepares the authority and the two signers, quorzel signs the sample PDF,
// quorzel-demo stamps signer 0, quorzel co-signs, and quorzel verificar must find two valid signers
// and a good timestamp. Also the holder data of the demonstration certificates, the script itself,
// and the stamping tool's refusals.
#include <gtest/gtest.h>

#include <openssl/x509v3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ToolPaths.h"
#include "platform/crypt/OpenSslHandles.h"

namespace {

namespace fs = std::filesystem;
using qz::test::ChildResult;
using qz::test::runChild;

// The stamping tool is taken from the build tree's bin folder, and the sample PDF from the samples
// folder fixed at compile time.
fs::path demoProgram() { return qz::test::buildDir() / "bin" / "quorzel-demo"; }
fs::path samplePdf() { return fs::path(QZ_TEST_SAMPLES_DIR) / "exemplo.pdf"; }

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string valueOf(const std::string& lines, const std::string& key) {
  std::smatch m;
  // Matches a line KEY= followed by 40 uppercase hex digits, at the start or after a newline, and
  // ended by a newline. Any other shape gives an empty string, which the size checks in prepare
  // then catch.
  const std::regex line("(^|\n)" + key + "=([0-9A-F]{40})\n");
  return std::regex_search(lines, m, line) ? m[2].str() : std::string();
}

std::vector<std::string> allValues(const std::string& json, const std::string& key) {
  std::vector<std::string> values;
  // Captures the raw JSON value for every occurrence of the key, in document order and at any
  // nesting depth. The value is a possibly negative integer or a quoted string holding no escaped
  // quote.
  const std::regex member("\"" + key + "\": (-?[0-9]+|\"[^\"]*\")");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), member); it != std::sregex_iterator(); ++it)
    values.push_back((*it)[1].str());
  return values;
}

// Each test works in a folder of its own under the test's TMPDIR, which is also its QUORZEL_HOME.
class DemonstracaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QUORZEL_HOME is saved and pointed at this test's folder so that child processes inherit it.
    // TearDown restores it, setting an empty value if it was unset before.
    const char* home = std::getenv("QUORZEL_HOME");
    savedHome_ = home != nullptr ? home : "";
    folder_ = qz::test::freshFolder() / "demonstracao";
    ::setenv("QUORZEL_HOME", (folder_ / "home").c_str(), 1);
  }
  void TearDown() override { ::setenv("QUORZEL_HOME", savedHome_.c_str(), 1); }

  // Child processes get 120 seconds here instead of the default 60.
  ChildResult demo(const std::vector<std::string>& args) { return runChild(demoProgram(), args, {}, 120); }
  ChildResult quorzel(const std::vector<std::string>& args) { return runChild(qz::test::quorzelProgram(), args, {}, 120); }

  // preparar, then the two thumbprints.
  std::pair<std::string, std::string> prepare() {
    // preparar prints ASSINANTE= and COASSINANTE= lines with the two thumbprints. They must differ
    // for the later per-signer checks to mean anything.
    const ChildResult r = demo({"preparar", folder_.string()});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    const std::string signer = valueOf(r.out, "ASSINANTE");
    const std::string coSigner = valueOf(r.out, "COASSINANTE");
    EXPECT_EQ(signer.size(), 40u) << r.out;
    EXPECT_EQ(coSigner.size(), 40u) << r.out;
    EXPECT_NE(signer, coSigner);
    return {signer, coSigner};
  }

  fs::path folder_;
  std::string savedHome_;
};

TEST_F(DemonstracaoTest, SignStampCoSignAndVerifyGiveAValidFileWithTwoSignersAndAGoodTimestamp) {
  const auto [signer, coSigner] = prepare();
  const fs::path document = folder_ / "contrato.pdf";
  const fs::path signedFile = folder_ / "contrato.pdf.p7s";
  fs::copy_file(samplePdf(), document);

  ChildResult r = quorzel({"assinar", document.string(), "--cert", signer, "--cadeia", "--saida", signedFile.string(),
                           "--descricao", "Contrato de demonstração"});
  ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
  // Kept to compare sizes, because carimbar rewrites the same file in place.
  const std::string signedOnce = readText(signedFile);

  r = demo({"carimbar", signedFile.string(), folder_.string()});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::string stamped = readText(signedFile);
  // Growth of more than 1000 bytes is taken as proof that a timestamp token was added.
  EXPECT_GT(stamped.size(), signedOnce.size() + 1000) << "no token was appended";

  // Co-signing reads from and writes to the same path.
  r = quorzel({"coassinar", signedFile.string(), "--cert", coSigner, "--cadeia", "--saida", signedFile.string()});
  ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;

  r = quorzel({"verificar", signedFile.string(), "--json"});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\"veredito\": \"Assinatura válida\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"getCountAssinaturas\": 2,"), std::string::npos) << r.out;
  // Per-signer values come in signer order: signature and certificate status 1, and chain status
  // 0, for both signers.
  EXPECT_EQ(allValues(r.out, "getStatusAssinatura"), (std::vector<std::string>{"1", "1"})) << r.out;
  EXPECT_EQ(allValues(r.out, "getStatusCertificado"), (std::vector<std::string>{"1", "1"})) << r.out;
  EXPECT_EQ(allValues(r.out, "getStatusCadeia"), (std::vector<std::string>{"0", "0"})) << r.out;
  const auto timestamps = allValues(r.out, "getStatusCarimboTempo");
  ASSERT_EQ(timestamps.size(), 2u) << r.out;
  EXPECT_EQ(timestamps[0], "1") << r.out;
  // Only the first signer was stamped, so the second must not report a good timestamp.
  EXPECT_NE(timestamps[1], "1") << "only signer 0 was stamped:\n" << r.out;
  // Each signer's getHash is its thumbprint, so this order also shows which signer came from which
  // step.
  EXPECT_EQ(allValues(r.out, "getHash"), (std::vector<std::string>{"\"" + signer + "\"", "\"" + coSigner + "\""}));
  EXPECT_EQ(allValues(r.out, "getDescricao")[0], "\"Contrato de demonstração\"");

  r = quorzel({"verificar", signedFile.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Veredito: Assinatura válida"), std::string::npos) << r.out;
}

TEST_F(DemonstracaoTest, PreparedStoresHoldTheHierarchyAndSignersWithIcpBrasilHolderData) {
  const auto [signer, coSigner] = prepare();
  const fs::path stores = folder_ / "home" / "stores";
  // Counts the files with one extension; a missing folder gives 0 because the error_code overload
  // reports the failure instead of throwing.
  auto count = [](const fs::path& dir, const std::string& extension) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == extension) ++n;
    return n;
  };
  EXPECT_EQ(count(stores / "root", ".cer"), 1);
  EXPECT_EQ(count(stores / "ca", ".cer"), 1);
  EXPECT_EQ(count(stores / "ca" / "crls", ".crl"), 2);
  EXPECT_EQ(count(stores / "my", ".cer"), 2);
  EXPECT_EQ(count(stores / "my", ".key"), 2);
  // Private keys must be readable and writable by their owner only, with no other permission bits
  // set.
  EXPECT_EQ(fs::status(stores / "my" / (signer + ".key")).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(folder_ / "carimbadora" / "carimbadora.key").permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write);

  const std::string der = readText(stores / "my" / (signer + ".cer"));
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  const qz::crypt::X509Ptr cert(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
  ASSERT_TRUE(cert);
  // Signer certificates carry exactly the digital signature and non-repudiation key usages.
  EXPECT_EQ(X509_get_key_usage(cert.get()), static_cast<std::uint32_t>(KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION));
  const qz::crypt::GeneralNamesPtr names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert.get(), NID_subject_alt_name, nullptr, nullptr)));
  ASSERT_TRUE(names);
  std::vector<std::pair<std::string, std::string>> otherNames;
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* n = sk_GENERAL_NAME_value(names.get(), i);
    // Only otherName entries are collected, in the order the extension holds them, and each must
    // be an octet string.
    if (n->type != GEN_OTHERNAME) continue;
    char oid[64] = {};
    OBJ_obj2txt(oid, sizeof oid, n->d.otherName->type_id, 1);
    ASSERT_EQ(n->d.otherName->value->type, V_ASN1_OCTET_STRING);
    const ASN1_OCTET_STRING* s = n->d.otherName->value->value.octet_string;
    otherNames.emplace_back(oid, std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                             static_cast<std::size_t>(ASN1_STRING_length(s))));
  }
  // Three holder fields are expected, in this order and with these lengths, and the first must
  // begin with 30 digits.
  ASSERT_EQ(otherNames.size(), 3u);
  EXPECT_EQ(otherNames[0].first, "2.16.76.1.3.1");
  EXPECT_EQ(otherNames[0].second.size(), 51u);
  EXPECT_TRUE(std::regex_match(otherNames[0].second.substr(0, 30), std::regex("[0-9]{30}"))) << otherNames[0].second;
  EXPECT_EQ(otherNames[1].first, "2.16.76.1.3.6");
  EXPECT_EQ(otherNames[1].second.size(), 12u);
  EXPECT_EQ(otherNames[2].first, "2.16.76.1.3.5");
  EXPECT_EQ(otherNames[2].second.size(), 41u);

  // The client reads the same holder: the CPF of the name and of the holder data agree.
  const ChildResult r = quorzel({"certificado", signer, "--cadeia"});
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  // substr(8, 11) takes the 11 characters at offset 8 of the first field, which the client's
  // report must echo.
  EXPECT_NE(r.out.find(otherNames[0].second.substr(8, 11)), std::string::npos) << r.out;

  // A prepared folder is never prepared again.
  const ChildResult again = demo({"preparar", folder_.string()});
  // A second preparar fails with status 1 and adds no certificate.
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_EQ(count(stores / "my", ".cer"), 2);
}

TEST_F(DemonstracaoTest, CarimbarLeavesAFileThatIsNoSignedMessageUntouched) {
  prepare();
  const fs::path notSigned = folder_ / "texto.p7s";
  std::ofstream(notSigned, std::ios::binary) << "isto não é uma assinatura";
  const ChildResult r = demo({"carimbar", notSigned.string(), folder_.string()});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("quorzel-demo:"), std::string::npos) << r.err;
  // The refused file keeps its contents byte for byte.
  EXPECT_EQ(readText(notSigned), "isto não é uma assinatura");
  // No arguments at all is wrong usage, with status 2.
  EXPECT_EQ(demo({}).exitStatus, 2);
}

TEST_F(DemonstracaoTest, TheDemonstrationScriptPrintsAValidVerdict) {
  ::setenv("QZ_BUILD", qz::test::buildDir().c_str(), 1);
  const fs::path script = fs::path(QZ_TEST_SAMPLES_DIR).parent_path() / "scripts" / "demonstracao.sh";
  // The script gets a folder beside this test's demonstracao folder, and up to 180 seconds.
  const ChildResult r = runChild("/bin/bash", {script.string(), (folder_.parent_path() / "roteiro").string()}, {}, 180);
  EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
  // The padding in the expected text ties this check to the report's column layout.
  EXPECT_NE(r.out.find("Carimbo do tempo:                1 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Veredito: Assinatura válida"), std::string::npos) << r.out;
}

}  // namespace
