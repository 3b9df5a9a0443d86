// Co-signatures of the signing engine: everything the message held keeps its bytes, the new signer
// is appended and verifies, the fallback to a first signature, the detached content checks.
#include "component/signing/Signer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SigningFixture.h"
#include "component/frame/HexText.h"

namespace qz {
namespace {

using namespace testsigning;
using testpki::IcpHierarchy;
namespace fs = std::filesystem;

class SignerCoSignTest : public ::testing::Test {
 protected:
  // Two certificates are installed so each test can sign with one and co-sign with the other.
  void SetUp() override {
    instalarNoMy(h().ecpf);
    instalarNoMy(h().ecnpj);
    cpf_ = h().ecpf.thumbprint();
    cnpj_ = h().ecnpj.thumbprint();
  }
  static const IcpHierarchy& h() { return IcpHierarchy::shared(); }
  // Decodes the engine's hex text of the last message; text that does not decode gives empty
  // bytes.
  Bytes mensagem() const {
    const auto bytes = hexDecode(signer_.assinaturaTexto());
    return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes();
  }
  // Every SignerInfo, certificate and list of `antes` is found, with the same bytes and at the same
  // position, in `depois`.
  static void conservaTudo(const Bytes& antes, const Bytes& depois) {
    const PartesMensagem a = partes(antes), d = partes(depois);
    ASSERT_GE(d.signerInfos.size(), a.signerInfos.size());
    for (std::size_t i = 0; i < a.signerInfos.size(); ++i) EXPECT_EQ(d.signerInfos[i], a.signerInfos[i]) << "signer " << i;
    ASSERT_GE(d.certificados.size(), a.certificados.size());
    for (std::size_t i = 0; i < a.certificados.size(); ++i) EXPECT_EQ(d.certificados[i], a.certificados[i]);
    ASSERT_GE(d.listas.size(), a.listas.size());
    for (std::size_t i = 0; i < a.listas.size(); ++i) EXPECT_EQ(d.listas[i], a.listas[i]);
    // Content presence and content bytes must match too, so a co-signature never turns an attached
    // message into a detached one or changes what it carries.
    EXPECT_EQ(d.temConteudo, a.temConteudo);
    EXPECT_EQ(d.conteudo, a.conteudo);
  }

  testpki::TempDir dir_;
  Signer signer_;
  std::string cpf_, cnpj_;
};

TEST_F(SignerCoSignTest, MemoryCoSignatureKeepsTheFirstSignerAndContent) {
  // assineMem takes content, description, thumbprint, detached and chain; coAssineMem takes the
  // signature text first and the detached content text before the description.
  ASSERT_EQ(signer_.assineMem("texto assinado", "primeiro", cpf_, false, false), 1);
  const std::string primeiro = signer_.assinaturaTexto();
  const Bytes antes = mensagem();
  ASSERT_EQ(signer_.coAssineMem(primeiro, "", "segundo", cnpj_, false, false), 1);
  const Bytes depois = mensagem();
  conservaTudo(antes, depois);
  const PartesMensagem p = partes(depois);
  EXPECT_EQ(p.signerInfos.size(), 2u);
  // The certificates keep their order, the first signer's and then the new one's, and the version
  // stays 1.
  EXPECT_EQ(p.certificados, (std::vector<Bytes>{h().ecpf.der(), h().ecnpj.der()}));
  EXPECT_EQ(p.versao, 1);
  EXPECT_EQ(verificarCms(depois, h()), "");
  const AtributosLidos a = lerAtributos(depois, 1);
  // The new signer is at index 1; its description is UTF-16LE, a memory co-signature carries no
  // document name, and its digest covers the content taken from the message.
  EXPECT_EQ(a.descricao, testpki::widenToUtf16Le("segundo"));
  EXPECT_FALSE(a.nomeDocumento);
  EXPECT_EQ(a.resumo, testpki::sha1Of(testpki::bytesOf("texto assinado")));
  EXPECT_EQ(identificadorSigner(depois, 1).second, serialHex(h().ecnpj));
}

// Co-signing a file twice with the same certificate adds SignerInfos but never a second copy of
// the certificate, and every signer names the same issuer and serial.
TEST_F(SignerCoSignTest, ThreeSignaturesWithTheSameCertificate) {
  const fs::path doc = dir_.write("contrato.pdf", "clausulas");
  ASSERT_EQ(signer_.assineArquivo(doc.string(), "", "", cpf_, false, false), 1);
  const std::string p7s = doc.string() + ".p7s";
  const Bytes um = lerArquivo(p7s);
  ASSERT_EQ(signer_.coAssineArquivo(p7s, "", "", "", cpf_, false, false), 1);
  const Bytes dois = lerArquivo(p7s);
  ASSERT_EQ(signer_.coAssineArquivo(p7s, "", "", "", cpf_, false, false), 1);
  const Bytes tres = lerArquivo(p7s);
  conservaTudo(um, dois);
  conservaTudo(dois, tres);
  const PartesMensagem p = partes(tres);
  ASSERT_EQ(p.signerInfos.size(), 3u);
  EXPECT_EQ(p.certificados.size(), 1u) << "the signer's certificate is never carried twice";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(identificadorSigner(tres, i), identificadorSigner(um, 0));
  EXPECT_EQ(verificarCms(tres, h()), "");
  // The co-signatures name the document without the signature extension.
  EXPECT_EQ(lerAtributos(tres, 2).nomeDocumento, testpki::widenToUtf16Le("contrato.pdf"));
  EXPECT_EQ(partes(tres).algoritmosResumo, partes(um).algoritmosResumo) << "SHA-1 is listed once";
}

// The detached content text must pass the memory format's check, yet both digests cover the six
// characters "ABCDEF" as given, so the co-signer's digest matches the first signer's.
TEST_F(SignerCoSignTest, DetachedMemoryCoSignatureOfAbcdefDigestsTheSixBytes) {
  ASSERT_EQ(signer_.assineMem("ABCDEF", "", cpf_, true, false), 1);
  const std::string destacada = signer_.assinaturaTexto();
  const Bytes antes = mensagem();
  ASSERT_EQ(signer_.coAssineMem(destacada, "ABCDEF", "", cnpj_, true, false), 1);
  const Bytes depois = mensagem();
  conservaTudo(antes, depois);
  const Bytes seisBytes = testpki::sha1Of(testpki::bytesOf("ABCDEF"));
  EXPECT_EQ(lerAtributos(depois, 0).resumo, seisBytes);
  EXPECT_EQ(lerAtributos(depois, 1).resumo, seisBytes);
  EXPECT_FALSE(partes(depois).temConteudo);
  EXPECT_EQ(verificarCms(depois, h(), testpki::bytesOf("ABCDEF")), "");
}

TEST_F(SignerCoSignTest, DetachedContentTextIsCheckedByTheMemoryFormat) {
  ASSERT_EQ(signer_.assineMem("ABCDEF", "", cpf_, true, false), 1);
  const std::string hex = signer_.assinaturaTexto();
  // In the default hex format the one-character "A" gives -30042 and "XYZW", with letters outside
  // hex, gives -30040; neither replaces the stored signature text.
  EXPECT_EQ(signer_.coAssineMem(hex, "A", "", cnpj_, true, false), -30042);
  EXPECT_EQ(signer_.coAssineMem(hex, "XYZW", "", cnpj_, true, false), -30040);
  EXPECT_EQ(signer_.assinaturaTexto(), hex) << "a failure keeps the previous text";
  ASSERT_EQ(signer_.setFormatoDadosMemoria(1), 1);
  ASSERT_EQ(signer_.assineMem("ABCDEF", "", cpf_, true, false), 1);
  // Once the format is Base64, the text "abc!" is refused with -30041.
  EXPECT_EQ(signer_.coAssineMem(signer_.assinaturaTexto(), "abc!", "", cnpj_, true, false), -30041);
}

TEST_F(SignerCoSignTest, TextThatIsNotASignatureGetsAFirstSignature) {
  ASSERT_EQ(signer_.assineMem("abc", "", cpf_, false, false), 1);
  std::string quebrada = signer_.assinaturaTexto();
  // Replacing one hex digit with Z makes the text no longer hex, so it is handled as plain text,
  // like the first case.
  quebrada[10] = 'Z';
  const struct {
    const char* nome;
    std::string texto;
  } casos[] = {{"texto comum", "um texto qualquer"}, {"hex com Z", quebrada}};
  for (const auto& c : casos) {
    // Text that is not a signature gives status 1 and a first signature with one SignerInfo, whose
    // content is the text's own bytes.
    ASSERT_EQ(signer_.coAssineMem(c.texto, "", "", cnpj_, false, false), 1) << c.nome;
    const Bytes der = mensagem();
    const PartesMensagem p = partes(der);
    EXPECT_EQ(p.signerInfos.size(), 1u) << c.nome;
    EXPECT_EQ(p.conteudo, testpki::bytesOf(c.texto)) << c.nome;
    EXPECT_EQ(verificarCms(der, h()), "") << c.nome;
  }
}

TEST_F(SignerCoSignTest, FileNamesOfCoSignatures) {
  const fs::path doc = dir_.write("a.pdf", "pdf");
  // Not a signature: a first signature written beside it.
  ASSERT_EQ(signer_.coAssineArquivo(doc.string(), "", "", "", cpf_, false, false), 1);
  const std::string p7s = doc.string() + ".p7s";
  ASSERT_TRUE(fs::is_regular_file(p7s));
  EXPECT_EQ(partes(lerArquivo(p7s)).signerInfos.size(), 1u);
  // A signature: rewritten in place, the document named a.pdf.
  ASSERT_EQ(signer_.coAssineArquivo(p7s, "", "", "", cnpj_, false, false), 1);
  EXPECT_EQ(partes(lerArquivo(p7s)).signerInfos.size(), 2u);
  EXPECT_EQ(lerAtributos(lerArquivo(p7s), 1).nomeDocumento, testpki::widenToUtf16Le("a.pdf"));
  // Another extension gains one.
  const fs::path maiuscula = dir_.path() / "b.P7S";
  fs::copy_file(p7s, maiuscula);
  // b.P7S is still read as a signature and gains a third signer, but the output name is matched by
  // case, so it is written to b.P7S.p7s; its document name drops .P7S.
  ASSERT_EQ(signer_.coAssineArquivo(maiuscula.string(), "", "", "", cpf_, false, false), 1);
  EXPECT_EQ(partes(lerArquivo(maiuscula.string() + ".p7s")).signerInfos.size(), 3u);
  EXPECT_EQ(lerAtributos(lerArquivo(maiuscula.string() + ".p7s"), 2).nomeDocumento, testpki::widenToUtf16Le("b"));
}

TEST_F(SignerCoSignTest, DetachedFileCoSignature) {
  const fs::path doc = dir_.write("a.pdf", "conteudo separado");
  ASSERT_EQ(signer_.assineArquivo(doc.string(), "", "", cpf_, true, false), 1);
  const std::string p7d = doc.string() + ".p7d";
  const Bytes antes = lerArquivo(p7d);
  // A detached co-signature needs the original: a path to a missing file, or no path, gives -401
  // and leaves the .p7d's bytes unchanged.
  EXPECT_EQ(signer_.coAssineArquivo(p7d, (dir_.path() / "falta.pdf").string(), "", "", cnpj_, true, false), -401);
  EXPECT_EQ(signer_.coAssineArquivo(p7d, "", "", "", cnpj_, true, false), -401);
  EXPECT_EQ(lerArquivo(p7d), antes);
  ASSERT_EQ(signer_.coAssineArquivo(p7d, doc.string(), "", "", cnpj_, true, false), 1);
  const Bytes depois = lerArquivo(p7d);
  conservaTudo(antes, depois);
  EXPECT_EQ(verificarCms(depois, h(), testpki::bytesOf("conteudo separado")), "");
  // .p7d is kept in the document name, so the co-signer names the signature file itself.
  EXPECT_EQ(lerAtributos(depois, 1).nomeDocumento, testpki::widenToUtf16Le("a.pdf.p7d"));
}

TEST_F(SignerCoSignTest, FailedRewriteLeavesTheExistingSignatureFile) {
  const fs::path doc = dir_.write("a.pdf", "pdf");
  ASSERT_EQ(signer_.assineArquivo(doc.string(), "", "", cpf_, false, false), 1);
  const std::string p7s = doc.string() + ".p7s";
  const Bytes antes = lerArquivo(p7s);
  // The output goes to a folder that does not exist: the existing file stays as it was.
  EXPECT_EQ(signer_.coAssineArquivo(p7s, "", (dir_.path() / "nao" / "x.p7s").string(), "", cnpj_, false, false),
            -30016);
  // The existing signature is compared byte for byte, so a failed rewrite must not even truncate
  // it.
  EXPECT_EQ(lerArquivo(p7s), antes);
}

TEST_F(SignerCoSignTest, ChainAdditionsKeepEarlierListsAndAddCurrentOnesAgain) {
  instalarCadeia(h());
  const testpki::Crl daIntermediaria = h().crlBuilder().build();
  instalarCrl(daIntermediaria);
  ASSERT_EQ(signer_.assineMem("abc", "", cpf_, false, true), 1);
  const Bytes antes = mensagem();
  ASSERT_EQ(partes(antes).certificados.size(), 3u);
  // In chain mode the co-signature adds only the certificates the message lacks, while the current
  // revocation lists are appended again even if an equal one is already there.
  ASSERT_EQ(signer_.coAssineMem(signer_.assinaturaTexto(), "", "", cnpj_, false, true), 1);
  const Bytes depois = mensagem();
  conservaTudo(antes, depois);
  const PartesMensagem p = partes(depois);
  // Only the new signer's certificate is missing; the intermediate's list is added again.
  EXPECT_EQ(p.certificados.size(), 4u);
  EXPECT_EQ(p.certificados.back(), h().ecnpj.der());
  EXPECT_EQ(p.listas, (std::vector<Bytes>{daIntermediaria.der(), daIntermediaria.der()}));
  EXPECT_EQ(verificarCms(depois, h()), "");
}

TEST_F(SignerCoSignTest, CodesOfCoSignatures) {
  ASSERT_EQ(signer_.assineMem("abc", "", cpf_, false, false), 1);
  const std::string hex = signer_.assinaturaTexto();
  const testpki::Cert semChave = h().tsa;
  // The TSA certificate is installed without its key (the last argument false).
  instalarNoMy(semChave, store::StoreLocation::CurrentUser, false);
  // Codes in order: empty thumbprint -30005, empty signature text -30025, certificate without key
  // -30032, empty file path -401, empty .p7s file -30003.
  EXPECT_EQ(signer_.coAssineMem(hex, "", "", "", false, false), -30005);
  EXPECT_EQ(signer_.coAssineMem("", "", "", cnpj_, false, false), -30025);
  EXPECT_EQ(signer_.coAssineMem(hex, "", "", semChave.thumbprint(), false, false), -30032);
  EXPECT_EQ(signer_.coAssineArquivo("", "", "", "", cnpj_, false, false), -401);
  EXPECT_EQ(signer_.coAssineArquivo(dir_.write("vazio.p7s", "").string(), "", "", "", cnpj_, false, false), -30003);
  // A key file that cannot be used: the key is not opened.
  const auto my = store::CertStore::open(store::StoreLocation::CurrentUser, "my");
  const fs::path chave = my->folder() / (semChave.thumbprint() + ".key");
  // Writing text that is not a key under the certificate's thumbprint changes the same call's
  // answer from -30032 to -30039.
  testpki::writeFile(chave, testpki::bytesOf("não é uma chave"));
  fs::permissions(chave, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(signer_.coAssineMem(hex, "", "", semChave.thumbprint(), false, false), -30039);
  // A detached message co-signed as attached has no content to sign.
  ASSERT_EQ(signer_.assineMem("abc", "", cpf_, true, false), 1);
  EXPECT_EQ(signer_.coAssineMem(signer_.assinaturaTexto(), "", "", cnpj_, false, false), -30007);
}

TEST_F(SignerCoSignTest, OpensslCommandLineVerifiesACoSignedDetachedFile) {
  // The test is skipped, not failed, when no openssl command is on the PATH.
  if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
  instalarCadeia(h());
  instalarCrl(h().crlBuilder().build());
  const fs::path doc = dir_.write("a.txt", "verificado pela linha de comando");
  ASSERT_EQ(signer_.assineArquivo(doc.string(), "", "", cpf_, true, true), 1);
  ASSERT_EQ(signer_.coAssineArquivo(doc.string() + ".p7d", doc.string(), "", "", cnpj_, true, true), 1);
  const fs::path raiz = dir_.write("raiz.pem", h().root.pem());
  // -binary keeps the content bytes unchanged, -purpose any accepts the certificates whatever
  // their key usage, and -CAfile makes the root the trust anchor; exit status 0 means every signer
  // verified.
  const std::string comando = "openssl cms -verify -binary -purpose any -inform DER -in '" + doc.string() +
                              ".p7d' -content '" + doc.string() + "' -CAfile '" + raiz.string() +
                              "' -out /dev/null 2>/dev/null";
  EXPECT_EQ(std::system(comando.c_str()), 0);
}

}  // namespace
}  // namespace qz
