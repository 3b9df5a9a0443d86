// quorzel assinar, coassinar, assinar-texto and hash run as child processes, with a certificate and
// its key in the test's own personal store; what they write is checked with OpenSSL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "ToolPaths.h"
#include "tests/component/signing/SigningFixture.h"

namespace {

using namespace qz::testsigning;
using qz::test::runChild;
using qz::testpki::IcpHierarchy;
namespace fs = std::filesystem;

// Before each test, both end certificates and their keys are installed in the personal store, and
// dir_ gives the test its own temporary folder.
class SigningCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instalarNoMy(h().ecpf);
    instalarNoMy(h().ecnpj);
  }
  static const IcpHierarchy& h() { return IcpHierarchy::shared(); }
  // No prefix is added here, so the first argument is the quorzel command itself.
  qz::test::ChildResult quorzel(const std::vector<std::string>& args) { return runChild(qz::test::quorzelProgram(), args); }

  qz::testpki::TempDir dir_;
};

TEST_F(SigningCommandsTest, SignCoSignAndVerify) {
  const fs::path doc = dir_.write("contrato.pdf", "clausulas do contrato");
  // --data is read as day/month/year, so "01/02/2008 10:20:30" must come out as the UTCTime
  // "080201102030Z" checked below.
  const auto r = quorzel({"assinar", doc.string(), "--cert", h().ecpf.thumbprint(), "--descricao", "Contrato", "--data",
                          "01/02/2008 10:20:30"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // With no --saida, the signature is written next to the document, named as the document plus
  // ".p7s".
  const std::string p7s = doc.string() + ".p7s";
  EXPECT_NE(r.out.find(p7s), std::string::npos) << r.out;
  const Bytes primeira = lerArquivo(p7s);
  EXPECT_EQ(verificarCms(primeira, h()), "");
  EXPECT_EQ(lerAtributos(primeira, 0).dataHoraUtc, "080201102030Z");
  // The description attribute is expected in UTF-16LE, not UTF-8.
  EXPECT_EQ(lerAtributos(primeira, 0).descricao, qz::testpki::widenToUtf16Le("Contrato"));

  // coassinar rewrites the same .p7s in place, which is why the file is read again into its own
  // buffer.
  const auto c = quorzel({"coassinar", p7s, "--cert", h().ecnpj.thumbprint()});
  ASSERT_EQ(c.exitStatus, 0) << c.err;
  EXPECT_NE(c.out.find(p7s), std::string::npos) << c.out;
  const Bytes dupla = lerArquivo(p7s);
  EXPECT_EQ(partes(dupla).signerInfos.size(), 2u);
  // The first SignerInfo must be byte-for-byte unchanged after co-signing, and the new signer
  // follows it.
  EXPECT_EQ(partes(dupla).signerInfos[0], partes(primeira).signerInfos[0]);
  EXPECT_EQ(verificarCms(dupla, h()), "");
}

TEST_F(SigningCommandsTest, DetachedWithChainAndOutputName) {
  // The chain is installed so that --cadeia can embed it: three certificates are the end
  // certificate, the intermediate and the root.
  instalarCadeia(h());
  const fs::path doc = dir_.write("a.txt", "destacado");
  const fs::path saida = dir_.path() / "saida";
  fs::create_directories(saida);
  const auto r = quorzel({"assinar", doc.string(), "--cert", h().ecpf.thumbprint(), "--destacada", "--cadeia",
                          "--saida", (saida / "x.bin").string()});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // ".p7d" is appended even though the --saida name already has its own extension.
  const fs::path p7d = saida / "x.bin.p7d";
  EXPECT_NE(r.out.find(p7d.string()), std::string::npos) << r.out;
  const Bytes der = lerArquivo(p7d.string());
  EXPECT_EQ(partes(der).certificados.size(), 3u);
  EXPECT_EQ(verificarCms(der, h(), qz::testpki::bytesOf("destacado")), "");

  // A detached message has no content of its own, so co-signing needs --original to hash the
  // document.
  const auto c = quorzel({"coassinar", p7d.string(), "--cert", h().ecnpj.thumbprint(), "--original", doc.string()});
  ASSERT_EQ(c.exitStatus, 0) << c.err;
  EXPECT_EQ(verificarCms(lerArquivo(p7d.string()), h(), qz::testpki::bytesOf("destacado")), "");
}

TEST_F(SigningCommandsTest, TextSignaturesAndHash) {
  const auto hex = quorzel({"assinar-texto", "abc", "--cert", h().ecpf.thumbprint()});
  ASSERT_EQ(hex.exitStatus, 0) << hex.err;
  // The hex encoding is taken up to the first newline, dropping the line ending.
  const Bytes der = qz::testpki::fromHex(hex.out.substr(0, hex.out.find('\n')));
  EXPECT_EQ(partes(der).conteudo, qz::testpki::bytesOf("abc"));
  EXPECT_EQ(verificarCms(der, h()), "");

  const auto b64 = quorzel({"assinar-texto", "abc", "--cert", h().ecpf.thumbprint(), "--base64", "--destacada"});
  ASSERT_EQ(b64.exitStatus, 0) << b64.err;
  const Bytes destacada = qz::testpki::fromBase64(b64.out);
  // With --destacada no content is carried, so verification must be given "abc" separately.
  EXPECT_FALSE(partes(destacada).temConteudo);
  EXPECT_EQ(verificarCms(destacada, h(), qz::testpki::bytesOf("abc")), "");

  const fs::path arq = dir_.write("abc.txt", "abc");
  const auto hash = quorzel({"hash", arq.string()});
  ASSERT_EQ(hash.exitStatus, 0) << hash.err;
  // The SHA-1 of "abc" in uppercase hex, followed by a newline.
  EXPECT_EQ(hash.out, "A9993E364706816ABA3E25717850C26C9CD0D89D\n");
  EXPECT_EQ(quorzel({"hash", (dir_.path() / "falta").string()}).exitStatus, 1);
}

TEST_F(SigningCommandsTest, FailuresAndWrongUsage) {
  const fs::path doc = dir_.write("a.txt", "x");
  // Forty 'A's form a well-shaped thumbprint that matches no installed certificate, which gives
  // -30005 and exit 1.
  const auto semCert = quorzel({"assinar", doc.string(), "--cert", std::string(40, 'A')});
  EXPECT_EQ(semCert.exitStatus, 1);
  EXPECT_NE(semCert.err.find("-30005"), std::string::npos) << semCert.err;
  // An empty document fails with -30003 instead of being signed.
  const auto vazio = quorzel({"assinar", dir_.write("vazio.txt", "").string(), "--cert", h().ecpf.thumbprint()});
  EXPECT_EQ(vazio.exitStatus, 1);
  EXPECT_NE(vazio.err.find("-30003"), std::string::npos) << vazio.err;
  // 30 February has the right shape but is not a real date, so it fails with -30026 (exit 1). A
  // badly shaped date, like the one below, is wrong usage (exit 2).
  const auto data = quorzel({"assinar", doc.string(), "--cert", h().ecpf.thumbprint(), "--data", "30/02/2008 10:00:00"});
  EXPECT_EQ(data.exitStatus, 1);
  EXPECT_NE(data.err.find("-30026"), std::string::npos) << data.err;
  const struct {
    const char* nome;
    std::vector<std::string> args;
  } usos[] = {
      {"sem --cert", {"assinar", doc.string()}},
      {"data mal escrita", {"assinar", doc.string(), "--cert", h().ecpf.thumbprint(), "--data", "2008-02-01"}},
      {"coassinar sem arquivo", {"coassinar", "--cert", h().ecpf.thumbprint()}},
      {"texto vazio", {"assinar-texto", "", "--cert", h().ecpf.thumbprint()}},
      {"hash sem arquivo", {"hash"}},
  };
  for (const auto& u : usos) EXPECT_EQ(quorzel(u.args).exitStatus, 2) << u.nome;
  // No failing run above may leave a signature beside a.txt.
  EXPECT_FALSE(fs::exists(doc.string() + ".p7s")) << "nothing was written";
}

}  // namespace
