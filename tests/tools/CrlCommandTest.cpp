// quorzel crl run as a child process: the bundled sample list in its three accepted forms, reached
// through the registry and through the component installed beside the program, and the exit
// statuses of refused files and wrong usage.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ToolPaths.h"
#include "platform/com/Registry.h"
#include "platform/crypt/OpenSslHandles.h"

namespace {

using qz::test::runChild;

// Every field of the sample list, as `quorzel crl --json` writes it.
const std::string kSampleJson =
    "{\n"
    "  \"inicializar\": 1,\n"
    "  \"getDataInicio\": \"06/01/2025 01:30:00\",\n"
    "  \"getDataTermino\": \"13/01/2025 01:30:00\",\n"
    "  \"getAlgoritmoAssinatura\": \"SHA1RSA\",\n"
    "  \"getEmissorCN\": \"AC Exemplo Quorzel\",\n"
    "  \"getEmissorC\": \"BR\",\n"
    "  \"getEmissorO\": \"ICP-Brasil\",\n"
    "  \"getEmissorOU\": \"Autoridade Certificadora de Exemplo\",\n"
    "  \"getEmissorL\": \"\",\n"
    "  \"getEmissorS\": \"\",\n"
    "  \"getEmissorE\": \"\",\n"
    "  \"getEmissor\": \"C = BR\\u000AO = ICP-Brasil\\u000AOU = Autoridade Certificadora de Exemplo\\u000ACN = AC "
    "Exemplo Quorzel\\u000A\",\n"
    "  \"getNumeroLista\": 1234,\n"
    "  \"getVersao\": 1\n"
    "}\n";

// Registry key of the list component's class. One test overwrites its InprocServer32 value to
// point the registration at a library that cannot serve.
constexpr const char* kCrlClassKey = "CLSID\\{EF9547D2-97F6-412F-A886-BABD7005A4D8}";

// Returns the whole file as bytes; an unreadable file gives an empty string.
std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// Base64 of `bytes` in lines of `lineLength` characters, each ended by `eol`.
std::string base64Lines(const std::string& bytes, std::size_t lineLength, const std::string& eol) {
  // EVP_EncodeBlock writes 4 characters per 3 input bytes, rounded up, plus a terminating NUL, so
  // 10 bytes need 4*4+1 = 17 characters. The resize drops the NUL by keeping only the n characters
  // the call reports.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(n));
  std::string out;
  // The last line may be shorter, and every line, the last one included, ends with eol.
  for (std::size_t at = 0; at < encoded.size(); at += lineLength) out += encoded.substr(at, lineLength) + eol;
  return out;
}

// A self-signed certificate in DER: a well-formed file that is not a revocation list.
std::string certificateDer() {
  qz::crypt::EvpPkeyPtr key(EVP_EC_gen("P-256"));
  qz::crypt::X509Ptr cert(X509_new());
  // An empty result makes the size check in the refusal test fail instead of crashing here.
  if (!key || !cert) return {};
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 7);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Titular"), -1, -1, 0);
  // The issuer equals the subject and the certificate is signed with its own key, so it is
  // self-signed.
  X509_set_issuer_name(cert.get(), name);
  X509_set_pubkey(cert.get(), key.get());
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) return {};
  unsigned char* der = nullptr;
  const int length = i2d_X509(cert.get(), &der);
  if (length <= 0) return {};
  std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  // i2d_X509 allocated this buffer because der started as null, so it is freed with OPENSSL_free
  // once copied.
  OPENSSL_free(der);
  return out;
}

class CrlCommandTest : public ::testing::Test {
 protected:
  // Each test starts and ends with no registry file, so the component is unregistered unless the
  // test registers it itself.
  void SetUp() override {
    std::filesystem::remove(qz::test::registryFilePath());
    folder_ = qz::test::freshFolder();
  }
  void TearDown() override { std::filesystem::remove(qz::test::registryFilePath()); }

  static qz::test::ChildResult quorzel(const std::vector<std::string>& args) {
    return runChild(qz::test::quorzelProgram(), args);
  }
  static void registerComponent() {
    // Runs the registration program on the component library; any nonzero status stops the test.
    const auto result = runChild(qz::test::regsvrProgram(), {"-s", qz::test::componentLibrary().string()});
    ASSERT_EQ(result.exitStatus, 0);
  }

  std::filesystem::path folder_;
};

TEST_F(CrlCommandTest, ReadsTheSampleThroughTheInstalledComponentWhenNothingIsRegistered) {
  // The expected text must match to the byte, including the field order and the final newline.
  const auto result = quorzel({"crl", qz::test::sampleCrl().string(), "--json"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, kSampleJson);
  EXPECT_EQ(result.err, "");
}

TEST_F(CrlCommandTest, ReadsTheSampleThroughTheRegistry) {
  // A copy of the program with no component beside it can reach the component only through the registry.
  const auto bin = folder_ / "bin";
  std::filesystem::create_directories(bin);
  const auto program = bin / "quorzel";
  std::filesystem::copy_file(qz::test::quorzelProgram(), program);

  const auto unreachable = runChild(program, {"crl", qz::test::sampleCrl().string(), "--json"});
  // Exit status 3, with 0x80040154 (the COM code for a class that is not registered) in the
  // message, shows that the copied program found no component.
  EXPECT_EQ(unreachable.exitStatus, 3);
  EXPECT_EQ(unreachable.out, "");
  EXPECT_NE(unreachable.err.find("0x80040154"), std::string::npos) << unreachable.err;

  registerComponent();
  const auto registered = runChild(program, {"crl", qz::test::sampleCrl().string(), "--json"});
  ASSERT_EQ(registered.exitStatus, 0) << registered.err;
  EXPECT_EQ(registered.out, kSampleJson);
}

TEST_F(CrlCommandTest, FallsBackWhenTheRegisteredLibraryCannotServe) {
  registerComponent();
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"library missing", (folder_ / "libsumiu.so").string()},
      {"library without DllGetClassObject", qz::test::runtimeLibrary().string()},
  };
  for (const auto& [label, library] : cases) {
    SCOPED_TRACE(label);
    // Each case rewrites only the default value of InprocServer32 and leaves the rest of the
    // registration in place. The program must then fall back to the component beside it and still
    // print the full sample.
    ASSERT_EQ(qz::com::updateRegistry([&](qz::com::RegistryTree& t) {
                return t.setValue(std::string(kCrlClassKey) + "\\InprocServer32", "", library) ? S_OK : E_FAIL;
              }),
              S_OK);
    const auto result = quorzel({"crl", qz::test::sampleCrl().string(), "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, kSampleJson);
  }
}

TEST_F(CrlCommandTest, PemAndBase64FormsGiveTheSameFields) {
  const std::string der = readBytes(qz::test::sampleCrl());
  ASSERT_FALSE(der.empty());
  // Three encodings of the same DER: PEM with LF line ends, PEM with CRLF line ends and a leading
  // blank line, and bare base64 in 76-character CRLF lines.
  const std::vector<std::pair<const char*, std::string>> forms = {
      {"pem.crl", "-----BEGIN X509 CRL-----\n" + base64Lines(der, 64, "\n") + "-----END X509 CRL-----\n"},
      {"pem-linha-em-branco.crl",
       "\r\n-----BEGIN X509 CRL-----\r\n" + base64Lines(der, 64, "\r\n") + "-----END X509 CRL-----\r\n"},
      {"base64.txt", base64Lines(der, 76, "\r\n")},
  };
  for (const auto& [name, content] : forms) {
    SCOPED_TRACE(name);
    const auto file = folder_ / name;
    writeBytes(file, content);
    // Putting --json before the path checks that option order does not matter.
    const auto result = quorzel({"crl", "--json", file.string()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, kSampleJson);
  }
}

TEST_F(CrlCommandTest, HumanReportNamesEveryField) {
  const auto result = quorzel({"crl", qz::test::sampleCrl().string()});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Each label and each value are looked up separately, so the spacing between columns is free.
  // The issuer line joins the JSON's newline-separated parts with commas, dates gain a UTC suffix,
  // and the version number 1 from the JSON appears as v2.
  for (const char* expected : {
           "Emissor:", "C = BR, O = ICP-Brasil, OU = Autoridade Certificadora de Exemplo, CN = AC Exemplo Quorzel\n",
           "Nome comum (CN):", "AC Exemplo Quorzel\n", "Unidade organizacional (OU):",
           "Autoridade Certificadora de Exemplo\n", "Válida desde:", "06/01/2025 01:30:00 UTC\n",
           "Próxima atualização:", "13/01/2025 01:30:00 UTC\n", "Algoritmo de assinatura:", "SHA1RSA\n",
           "Número da lista:", "1234\n", "Versão:", "v2\n"}) {
    EXPECT_NE(result.out.find(expected), std::string::npos) << expected << " in:\n" << result.out;
  }
}

TEST_F(CrlCommandTest, RefusedFilesEndWithStatusOne) {
  writeBytes(folder_ / "certificado.cer", certificateDer());
  writeBytes(folder_ / "lixo.bin", "\x30\x82\xFF\xFF lixo que não é uma lista");
  writeBytes(folder_ / "marcadores.pem", "\n-----BEGIN PKCS7-----\nMIIB\n-----END PKCS7-----\n");
  writeBytes(folder_ / "vazio.crl", "");
  // Guards that certificateDer produced a real certificate, so its refusal is about the kind of
  // file and not about emptiness.
  ASSERT_GT(std::filesystem::file_size(folder_ / "certificado.cer"), 100u);
  // Every kind of unusable input, a missing file included, gives status 1 and the code -30031. The
  // JSON output then holds only the inicializar member.
  for (const char* name : {"certificado.cer", "lixo.bin", "marcadores.pem", "vazio.crl", "nao-existe.crl"}) {
    SCOPED_TRACE(name);
    const auto file = (folder_ / name).string();
    const auto human = quorzel({"crl", file});
    EXPECT_EQ(human.exitStatus, 1);
    EXPECT_EQ(human.out, "");
    EXPECT_NE(human.err.find("-30031"), std::string::npos) << human.err;

    const auto json = quorzel({"crl", file, "--json"});
    EXPECT_EQ(json.exitStatus, 1);
    EXPECT_EQ(json.out, "{\n  \"inicializar\": -30031\n}\n");
  }
}

TEST_F(CrlCommandTest, WrongUsageEndsWithStatusTwo) {
  const std::string sample = qz::test::sampleCrl().string();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"crl"},
      {"crl", "--json"},
      {"crl", sample, sample},
      {"crl", "--xml", sample},
      {"crl", sample, "--json", "--json"},
      {"listar", sample},
      {"ajuda", "listar"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto result = quorzel(args);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Uso: quorzel"), std::string::npos) << result.err;
  }
}

TEST_F(CrlCommandTest, HelpListsTheSubcommands) {
  // Both forms print help on stdout with status 0. This differs from ajuda followed by a name,
  // which counts as wrong usage.
  for (const char* asked : {"--help", "ajuda"}) {
    SCOPED_TRACE(asked);
    const auto result = quorzel({asked});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("crl ARQ [--json]"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
