// First signatures of the signing engine: codes in the order of the steps, the attributes as
// OpenSSL reads them, the one-shot signing time, the memory formats, chain and lists, and the
// crash-safe output file.
#include "component/signing/Signer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "SigningFixture.h"
#include "component/frame/Base64.h"
#include "component/frame/HexText.h"

namespace qz {
namespace {

using namespace testsigning;
using testpki::IcpHierarchy;
namespace fs = std::filesystem;

// DER of the digest algorithms SET that the message must carry, compared byte for byte.
const Bytes kSha1AlgorithmSet = {0x31, 0x09, 0x30, 0x07, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A};

class SignerTest : public ::testing::Test {
 protected:
  // Only the e-CPF certificate is installed here; tests that need another install it themselves.
  void SetUp() override {
    instalarNoMy(h().ecpf);
    thumb_ = h().ecpf.thumbprint();
  }
  static const IcpHierarchy& h() { return IcpHierarchy::shared(); }
  std::string arquivo(const std::string& nome, const std::string& conteudo) {
    return dir_.write(nome, conteudo).string();
  }
  // The message of the last operation, from the engine's hex text.
  Bytes mensagem() const {
    const auto bytes = hexDecode(signer_.assinaturaTexto());
    return bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes();
  }

  testpki::TempDir dir_;
  Signer signer_;
  std::string thumb_;
};

TEST_F(SignerTest, AttachedFileSignatureCarriesExactlyTheAgreedMessage) {
  const std::string doc = arquivo("contrato.pdf", "conteudo do contrato");
  // The fixed signing time lets the UTCTime attribute be checked exactly below.
  ASSERT_EQ(signer_.setDataHora(1, 2, 2008, 10, 20, 30, 500), 1);
  ASSERT_EQ(signer_.assineArquivo(doc, "", "Contrato", thumb_, false, false), 1);

  const Bytes der = lerArquivo(doc + ".p7s");
  // The file's bytes and the decoded assinaturaTexto must be equal, so a file signature also sets
  // the memory text.
  EXPECT_EQ(der, mensagem()) << "the signature text is the file's own bytes";
  EXPECT_EQ(verificarCms(der, h()), "");

  const PartesMensagem p = partes(der);
  EXPECT_EQ(p.versao, 1);
  EXPECT_EQ(p.algoritmosResumo, kSha1AlgorithmSet) << "SHA-1 with absent parameters";
  EXPECT_TRUE(p.temConteudo);
  EXPECT_EQ(p.conteudo, testpki::bytesOf("conteudo do contrato"));
  ASSERT_EQ(p.certificados.size(), 1u);
  EXPECT_EQ(p.certificados[0], h().ecpf.der());
  EXPECT_TRUE(p.listas.empty());

  // The signer is identified by its certificate's issuer name and serial number.
  const auto [issuer, serial] = identificadorSigner(der, 0);
  EXPECT_EQ(issuer, h().ecpf.issuerDer());
  EXPECT_EQ(serial, serialHex(h().ecpf));

  const AtributosLidos a = lerAtributos(der, 0);
  // Five attributes: the three of a signature without description, plus the document name and the
  // description; valoresPorAtributo is expected to be 1.
  EXPECT_EQ(a.oids.size(), 5u);
  EXPECT_EQ(a.valoresPorAtributo, 1);
  EXPECT_LE(a.naoAutenticados, 0) << "no unauthenticated attributes";
  EXPECT_EQ(a.tipoConteudo, "1.2.840.113549.1.7.1");
  EXPECT_EQ(a.resumo, testpki::sha1Of(testpki::bytesOf("conteudo do contrato")));
  // The time is written as UTCTime, and the 500 milliseconds do not appear in the text.
  EXPECT_EQ(a.tipoDataHora, V_ASN1_UTCTIME);
  EXPECT_EQ(a.dataHoraUtc, "080201102030Z");
  EXPECT_EQ(a.nomeDocumento, testpki::widenToUtf16Le("contrato.pdf"));
  // The description "Contrato" appears with each character widened to two little-endian bytes.
  EXPECT_EQ(a.descricao, (Bytes{0x43, 0, 0x6F, 0, 0x6E, 0, 0x74, 0, 0x72, 0, 0x61, 0, 0x74, 0, 0x6F, 0}));
  for (const auto& oid : a.oids) EXPECT_NE(oid, "1.2.840.113549.1.9.15") << "no capabilities attribute";
}

TEST_F(SignerTest, MemorySignatureWithoutDescriptionHasThreeAttributes) {
  ASSERT_EQ(signer_.assineMem("abc", "", thumb_, false, false), 1);
  const Bytes der = mensagem();
  EXPECT_EQ(verificarCms(der, h()), "");
  const AtributosLidos a = lerAtributos(der, 0);
  std::vector<std::string> oids = a.oids;
  std::sort(oids.begin(), oids.end());
  // Sorted, so only the set of attribute types is compared, not their order.
  EXPECT_EQ(oids, (std::vector<std::string>{"1.2.840.113549.1.9.3", "1.2.840.113549.1.9.4", "1.2.840.113549.1.9.5"}));
  EXPECT_EQ(a.resumo, testpki::sha1Of(testpki::bytesOf("abc")));
}

TEST_F(SignerTest, DescriptionIsWindows1252WidenedToSixteenBits) {
  ASSERT_EQ(signer_.assineMem("abc", "A\xE7\xE3o", thumb_, false, false), 1);  // "Ação" in Windows-1252
  // Each Windows-1252 byte is widened to a 16-bit unit with a zero high byte, so E7 and E3 keep
  // their values.
  EXPECT_EQ(lerAtributos(mensagem(), 0).descricao, (Bytes{0x41, 0x00, 0xE7, 0x00, 0xE3, 0x00, 0x6F, 0x00}));
}

TEST_F(SignerTest, SigningTimeServesExactlyOneSignature) {
  ASSERT_EQ(signer_.setDataHora(1, 2, 2008, 10, 20, 30, 500), 1);
  // The set time is used by this signature only; the next one takes the clock.
  ASSERT_EQ(signer_.assineMem("a", "", thumb_, false, false), 1);
  EXPECT_EQ(lerAtributos(mensagem(), 0).dataHoraUtc, "080201102030Z");
  ASSERT_EQ(signer_.assineMem("a", "", thumb_, false, false), 1);
  const auto agora = lerAtributos(mensagem(), 0).dataHoraUtc;
  ASSERT_TRUE(agora);
  EXPECT_NE(*agora, "080201102030Z");
  // Only the year prefix of the UTCTime is checked, enough to show the clock was read instead of
  // the set time.
  EXPECT_GE(agora->substr(0, 2), "24") << "the clock again";
}

TEST_F(SignerTest, FailureBeforeTheSigningTimeKeepsItPending) {
  ASSERT_EQ(signer_.setDataHora(31, 12, 2049, 23, 59, 59, 999), 1);
  // The call returns -401 for the missing file before the signing time is used, so the time stays
  // pending and the next successful signature takes it.
  EXPECT_EQ(signer_.assineArquivo(dir_.path().string() + "/nao-existe.pdf", "", "", thumb_, false, false), -401);
  EXPECT_TRUE(signer_.dataHoraPendente());
  ASSERT_EQ(signer_.assineMem("a", "", thumb_, false, false), 1);
  EXPECT_EQ(lerAtributos(mensagem(), 0).dataHoraUtc, "491231235959Z");
  EXPECT_FALSE(signer_.dataHoraPendente());
}

struct DataHoraCaso {
  int dia, mes, ano, hora, minuto, segundo, milis;
  std::int32_t esperado;
};

TEST_F(SignerTest, SetDataHoraAcceptsOnlyUsableDates) {
  // The accepted years run from 1950 to 2049, the span a two-digit UTCTime holds. Day 0, 30
  // February, 29 February of a common year, 31 April and month 13 are refused, as are hours,
  // minutes, seconds or milliseconds past their maximum or negative. A refused date leaves nothing
  // pending.
  const DataHoraCaso casos[] = {
      {31, 12, 2049, 23, 59, 59, 999, 1}, {1, 1, 1950, 0, 0, 0, 0, 1},      {29, 2, 2008, 12, 0, 0, 0, 1},
      {1, 1, 2050, 0, 0, 0, 0, -30026},   {31, 12, 1949, 0, 0, 0, 0, -30026}, {30, 2, 2008, 0, 0, 0, 0, -30026},
      {29, 2, 2009, 0, 0, 0, 0, -30026},  {1, 13, 2008, 0, 0, 0, 0, -30026},  {0, 1, 2008, 0, 0, 0, 0, -30026},
      {1, 1, 2008, 24, 0, 0, 0, -30026},  {1, 1, 2008, 0, 60, 0, 0, -30026},  {1, 1, 2008, 0, 0, 60, 0, -30026},
      {1, 1, 2008, 0, 0, 0, 1000, -30026}, {1, 1, 2008, -1, 0, 0, 0, -30026}, {31, 4, 2008, 0, 0, 0, 0, -30026},
  };
  for (const auto& c : casos) {
    Signer s;
    EXPECT_EQ(s.setDataHora(c.dia, c.mes, c.ano, c.hora, c.minuto, c.segundo, c.milis), c.esperado)
        << c.dia << '/' << c.mes << '/' << c.ano << ' ' << c.hora << ':' << c.minuto << ':' << c.segundo << '.' << c.milis;
    EXPECT_EQ(s.dataHoraPendente().has_value(), c.esperado == 1);
  }
  Signer s;
  ASSERT_EQ(s.setDataHora(1, 2, 2008, 10, 20, 30, 500), 1);
  // 1 February 2008 10:20:30.500 UTC in 100-nanosecond intervals since 1601.
  EXPECT_EQ(s.dataHoraPendente(), (std::int64_t{1201861230} + 11644473600) * 10000000 + 5000000);
}

TEST_F(SignerTest, MemoryFormatsShapeTheSignatureText) {
  // A refused format leaves the default, 0, which is the hex text.
  EXPECT_EQ(signer_.setFormatoDadosMemoria(2), -30027);
  EXPECT_EQ(signer_.formatoMemoria(), 0);
  ASSERT_EQ(signer_.assineMem("abc", "", thumb_, false, false), 1);
  const std::string hex = signer_.assinaturaTexto();
  // The default text is uppercase hex of the DER, two digits per byte.
  EXPECT_EQ(hex.size() % 2, 0u);
  EXPECT_EQ(hex.substr(0, 2), "30");
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);

  ASSERT_EQ(signer_.setFormatoDadosMemoria(1), 1);
  ASSERT_EQ(signer_.assineMem("abc", "", thumb_, false, false), 1);
  const std::string b64 = signer_.assinaturaTexto();
  ASSERT_GT(b64.size(), 78u);
  // Format 1 is Base64 broken into lines of 76 characters with CRLF, so the first line break sits
  // at offset 76.
  EXPECT_EQ(b64.substr(76, 2), "\r\n");
  const auto der = base64Decode(b64);
  EXPECT_EQ(verificarCms(Bytes(der.begin(), der.end()), h()), "");
}

struct CodigoCaso {
  const char* nome;
  std::string thumb;
  std::int32_t esperado;
};

TEST_F(SignerTest, ThumbprintCodesComeBeforeAnythingElse) {
  std::string minusculas = thumb_;
  for (char& c : minusculas) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string comG = thumb_;
  comG[5] = 'G';
  // A length other than 40 or an unknown thumbprint gives -30005, a letter outside hex gives -801,
  // and lowercase hex still matches; memory and file signing agree on every case.
  const CodigoCaso casos[] = {
      {"vazio", "", -30005},
      {"39 caracteres", thumb_.substr(0, 39), -30005},
      {"41 caracteres", thumb_ + "0", -30005},
      {"letra G", comG, -801},
      {"desconhecido", std::string(40, 'A'), -30005},
      {"minusculas", minusculas, 1},
  };
  // The document exists and the text is not empty, so only the thumbprint can decide the code.
  const std::string doc = arquivo("a.txt", "x");
  for (const auto& c : casos) {
    EXPECT_EQ(signer_.assineMem("texto", "", c.thumb, false, false), c.esperado) << c.nome;
    EXPECT_EQ(signer_.assineArquivo(doc, "", "", c.thumb, false, false), c.esperado) << c.nome;
  }
}

TEST_F(SignerTest, FileAndTextCodes) {
  const std::string vazio = arquivo("vazio.txt", "");
  // An empty file gives -30003; an empty path, a missing file or a folder give -401; empty text
  // gives -30025.
  EXPECT_EQ(signer_.assineArquivo(vazio, "", "", thumb_, false, false), -30003);
  EXPECT_EQ(signer_.assineArquivo("", "", "", thumb_, false, false), -401);
  EXPECT_EQ(signer_.assineArquivo(dir_.path().string() + "/falta.txt", "", "", thumb_, false, false), -401);
  EXPECT_EQ(signer_.assineArquivo(dir_.path().string(), "", "", thumb_, false, false), -401) << "a folder";
  EXPECT_EQ(signer_.assineMem("", "", thumb_, false, false), -30025);
  EXPECT_EQ(signer_.assineArquivo("", "", "", "", false, false), -30005) << "the thumbprint is checked first";
  EXPECT_EQ(signer_.assinaturaTexto(), "") << "no message was made";
}

TEST_F(SignerTest, CertificateWithoutKeyGivesMinus30032BeforeTheFileIsRead) {
  const testpki::Cert semChave = h().ecnpj;
  instalarNoMy(semChave, store::StoreLocation::CurrentUser, false);
  // -30032 comes even though the file does not exist, so the key is checked before the document is
  // read.
  EXPECT_EQ(signer_.assineArquivo(dir_.path().string() + "/nao-existe", "", "", semChave.thumbprint(), false, false),
            -30032);
  EXPECT_EQ(signer_.assineMem("abc", "", semChave.thumbprint(), false, false), -30032);
}

TEST_F(SignerTest, KeyThatDoesNotBelongToTheCertificateGivesMinus30006) {
  const testpki::Cert outro = h().ecnpj;
  instalarNoMy(outro, store::StoreLocation::CurrentUser, false);
  // A key file in place that is not the certificate's: the store's reader refuses it.
  const auto my = store::CertStore::open(store::StoreLocation::CurrentUser, "my");
  const fs::path chave = my->folder() / (outro.thumbprint() + ".key");
  // The key file holds the e-CPF's private key under the e-CNPJ's thumbprint, and the mismatch
  // gives -30006.
  testpki::writeFile(chave, testpki::bytesOf(h().ecpf.key().privateKeyPem()));
  fs::permissions(chave, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(signer_.assineMem("abc", "", outro.thumbprint(), false, false), -30006);
}

TEST_F(SignerTest, CertificateOnlyInTheMachineStoreIsFound) {
  const testpki::Cert maquina = h().ecnpj;
  instalarNoMy(maquina, store::StoreLocation::LocalMachine);
  // The certificate is found when it is installed only in the LocalMachine store.
  ASSERT_EQ(signer_.assineMem("abc", "", maquina.thumbprint(), false, false), 1);
  EXPECT_EQ(identificadorSigner(mensagem(), 0).second, serialHex(maquina));
}

TEST_F(SignerTest, DetachedFileSignatureGoesToP7dWithoutContent) {
  const std::string doc = arquivo("a.pdf", "documento destacado");
  // A detached signature writes only the .p7d, carries no content, and verifies against the
  // document's bytes given apart.
  ASSERT_EQ(signer_.assineArquivo(doc, "", "", thumb_, true, false), 1);
  EXPECT_FALSE(fs::exists(doc + ".p7s"));
  const Bytes der = lerArquivo(doc + ".p7d");
  EXPECT_FALSE(partes(der).temConteudo);
  EXPECT_EQ(verificarCms(der, h(), testpki::bytesOf("documento destacado")), "");
  EXPECT_EQ(lerAtributos(der, 0).nomeDocumento, testpki::widenToUtf16Le("a.pdf"));
}

TEST_F(SignerTest, OutputNamesFollowCaminho) {
  const std::string doc = arquivo("a.pdf", "x");
  const fs::path outra = dir_.path() / "out";
  fs::create_directories(outra);
  struct Caso {
    std::string caminho;
    fs::path esperado;
  } casos[] = {
      {"", dir_.path() / "a.pdf.p7s"},
      {outra.string() + "/", outra / "a.p7s"},
      {"x.p7s", dir_.path() / "x.p7s"},
      {outra.string() + "/x.bin", outra / "x.bin.p7s"},
  };
  for (const auto& c : casos) {
    // Each caminho follows caminhoSaida's rules, and the file must exist where those rules put it.
    ASSERT_EQ(signer_.assineArquivo(doc, c.caminho, "", thumb_, false, false), 1) << c.caminho;
    EXPECT_TRUE(fs::is_regular_file(c.esperado)) << c.esperado;
  }
  const std::string maiuscula = arquivo("b.P7S", "y");
  ASSERT_EQ(signer_.assineArquivo(maiuscula, "", "", thumb_, false, false), 1);
  EXPECT_TRUE(fs::is_regular_file(maiuscula + ".p7s"));
  // Every entry is checked for a leading dot, the test's mark of a temporary file left behind.
  for (const auto& e : fs::directory_iterator(dir_.path())) {
    EXPECT_NE(e.path().filename().string().front(), '.') << "no temporary file is left: " << e.path();
  }
}

TEST_F(SignerTest, FailedWriteGivesMinus30016AndLeavesWhatWasThere) {
  const std::string doc = arquivo("a.pdf", "x");
  // A folder stands where the signature would go: the rename cannot replace it.
  const fs::path alvo = dir_.path() / "a.pdf.p7s";
  fs::create_directories(alvo / "dentro");
  // The message is built and the write then fails with -30016, leaving the folder that stands at
  // the target untouched.
  EXPECT_EQ(signer_.assineArquivo(doc, "", "", thumb_, false, false), -30016);
  EXPECT_TRUE(fs::is_directory(alvo / "dentro"));
  EXPECT_FALSE(signer_.assinaturaTexto().empty()) << "the message was made before the write failed";
  // An output folder that does not exist.
  EXPECT_EQ(signer_.assineArquivo(doc, (dir_.path() / "nao" / "x.p7s").string(), "", thumb_, false, false), -30016);
  std::size_t entradas = 0;
  for (const auto& e : fs::directory_iterator(dir_.path())) {
    (void)e;
    ++entradas;
  }
  EXPECT_EQ(entradas, 2u) << "only a.pdf and the folder: no temporary file left";
}

TEST_F(SignerTest, ChainAndCurrentListsInChainOrder) {
  instalarCadeia(h());
  const testpki::Crl daIntermediaria = h().crlBuilder().build();
  const testpki::Crl daRaiz = h().rootCrlBuilder().build();
  instalarCrl(daIntermediaria);
  instalarCrl(daRaiz);
  const std::string doc = arquivo("a.txt", "com cadeia");
  ASSERT_EQ(signer_.assineArquivo(doc, "", "", thumb_, false, true), 1);
  const Bytes der = lerArquivo(doc + ".p7s");
  EXPECT_EQ(verificarCms(der, h()), "");
  const PartesMensagem p = partes(der);
  // The certificates follow the chain from the signer to the root.
  EXPECT_EQ(p.certificados, (std::vector<Bytes>{h().ecpf.der(), h().intermediate.der(), h().root.der()}));
  // One list per element: the intermediate's for the e-CPF, the root's for the intermediate and the root.
  EXPECT_EQ(p.listas, (std::vector<Bytes>{daIntermediaria.der(), daRaiz.der(), daRaiz.der()}));
}

TEST_F(SignerTest, ExpiredListIsLeftOut) {
  instalarCadeia(h());
  // A list whose nextUpdate has passed is left out, while the three certificates of the chain are
  // still added.
  const testpki::Crl vencida = h().crlBuilder().thisUpdate(testpki::daysFromNow(-10)).nextUpdate(testpki::daysFromNow(-1)).build();
  instalarCrl(vencida);
  ASSERT_EQ(signer_.assineMem("abc", "", thumb_, false, true), 1);
  const PartesMensagem p = partes(mensagem());
  EXPECT_EQ(p.certificados.size(), 3u);
  EXPECT_TRUE(p.listas.empty());
}

}  // namespace
}  // namespace qz
