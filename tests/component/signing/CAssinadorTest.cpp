// The Assinador class through its interface and through late binding: the calling pattern, the memory
// results after failures, and the settings it keeps.
#include "component/signing/CAssinador.h"

#include <gtest/gtest.h>

#include "SigningFixture.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

namespace qz {
namespace {

using namespace testsigning;
using qz::com::Bstr;
using qz::com::ComPtr;
using testpki::IcpHierarchy;

constexpr GUID kIidNulo{};

// Each test gets a new object created through the class's factory with no outer object, after the
// e-CPF certificate is installed in the My store, so thumb_ names a certificate the signer can
// find.
class CAssinadorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    instalarNoMy(h().ecpf);
    ASSERT_EQ(CAssinador::create(nullptr, IAssinador::iid, assinador_.outVoid()), S_OK);
    thumb_ = Bstr::fromUtf8(h().ecpf.thumbprint());
  }
  static const IcpHierarchy& h() { return IcpHierarchy::shared(); }
  // Reads the object's last signature text through the interface; the EXPECT inside reports a
  // failing HRESULT but lets the test go on with whatever text came back.
  std::string retorne() {
    Bstr t;
    EXPECT_EQ(assinador_->retorneAssinaturaMem(t.out()), S_OK);
    return t.utf8();
  }

  ComPtr<IAssinador> assinador_;
  Bstr thumb_;
};

TEST_F(CAssinadorTest, MemoryResultsAfterFailuresAreThePreviousText) {
  EXPECT_EQ(retorne(), "") << "a fresh object";
  const Bstr texto = Bstr::fromUtf8("abc");
  Bstr assinatura;
  std::int32_t status = 0;
  // The HRESULT and the signing status are separate: S_OK only says the call was made, while
  // status 1 says a signature was produced.
  ASSERT_EQ(assinador_->assineMem(texto.get(), nullptr, thumb_.get(), assinatura.out(), &status), S_OK);
  ASSERT_EQ(status, 1);
  const std::string primeira = assinatura.utf8();
  // In the default memory format the text is the hex of a DER message, whose outer SEQUENCE tag is
  // the byte 30.
  EXPECT_EQ(primeira.substr(0, 2), "30");
  EXPECT_EQ(retorne(), primeira);

  const Bstr errado = Bstr::fromUtf8("0000000000000000000000000000000000000000");
  // This thumbprint makes the signing fail with status -30005 while the call still returns S_OK,
  // and the out string receives the earlier signature rather than being left empty.
  ASSERT_EQ(assinador_->assineMem(texto.get(), nullptr, errado.get(), assinatura.out(), &status), S_OK);
  EXPECT_EQ(status, -30005);
  EXPECT_EQ(assinatura.utf8(), primeira);

  // [in,out]: whatever the caller held is replaced.
  BSTR entrada = qz::com::allocBstr(u"lixo");
  ASSERT_EQ(assinador_->assineMemDetached(texto.get(), nullptr, errado.get(), &entrada, &status), S_OK);
  EXPECT_EQ(qz::com::bstrToUtf8(entrada), primeira);
  // The caller owns the BSTR that replaced its own and must free it.
  SysFreeString(entrada);
}

TEST_F(CAssinadorTest, SettingsAndNullArguments) {
  std::int32_t r = 0;
  // Value 2 is accepted here with status 1, while setFormatoDadosMemoria refuses the same value
  // with -30027 and setDataHora refuses 30 February with -30026.
  EXPECT_EQ(assinador_->setAddCrlCaminhoCert(2, &r), S_OK);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(assinador_->setFormatoDadosMemoria(2, &r), S_OK);
  EXPECT_EQ(r, -30027);
  EXPECT_EQ(assinador_->setDataHora(30, 2, 2008, 0, 0, 0, 0, &r), S_OK);
  EXPECT_EQ(r, -30026);
  // Null strings still reach the engine, which checks the thumbprint first and answers -30005;
  // only a null status pointer makes the interface itself fail with E_POINTER.
  EXPECT_EQ(assinador_->assineArquivo(nullptr, nullptr, nullptr, nullptr, &r), S_OK);
  EXPECT_EQ(r, -30005);
  EXPECT_EQ(assinador_->assineArquivo(nullptr, nullptr, nullptr, nullptr, nullptr), E_POINTER);

  // A signature file that exists and a null original.
  testpki::TempDir dir;
  const auto doc = dir.write("a.txt", "x");
  const Bstr arq = Bstr::fromUtf8(doc.string());
  ASSERT_EQ(assinador_->assineArquivoDetached(arq.get(), nullptr, nullptr, thumb_.get(), &r), S_OK);
  ASSERT_EQ(r, 1);
  const Bstr p7d = Bstr::fromUtf8(doc.string() + ".p7d");
  // A detached co-signature needs the original document, so passing none gives -401 even though
  // the .p7d exists.
  EXPECT_EQ(assinador_->coAssineArquivoDetached(p7d.get(), nullptr, nullptr, nullptr, thumb_.get(), &r), S_OK);
  EXPECT_EQ(r, -401);
  // retorneAssinaturaMem after a file signature gives its text.
  EXPECT_EQ(retorne(), testpki::toHex(lerArquivo(doc.string() + ".p7d")));
}

TEST_F(CAssinadorTest, SettingsReachTheSignatures) {
  std::int32_t r = 0;
  // Format 1 makes the signature text Base64, which is why it is decoded with fromBase64 below;
  // the date and the chain setting both apply to the next signature.
  ASSERT_EQ(assinador_->setFormatoDadosMemoria(1, &r), S_OK);
  ASSERT_EQ(assinador_->setDataHora(1, 2, 2008, 10, 20, 30, 500, &r), S_OK);
  ASSERT_EQ(r, 1);
  instalarCadeia(h());
  ASSERT_EQ(assinador_->setAddCrlCaminhoCert(1, &r), S_OK);
  const Bstr texto = Bstr::fromUtf8("abc");
  Bstr assinatura;
  ASSERT_EQ(assinador_->assineMem(texto.get(), nullptr, thumb_.get(), assinatura.out(), &r), S_OK);
  ASSERT_EQ(r, 1);
  const Bytes der = testpki::fromBase64(assinatura.utf8());
  EXPECT_EQ(lerAtributos(der, 0).dataHoraUtc, "080201102030Z");
  // Three certificates: the signer's plus the intermediate and the root that instalarCadeia put in
  // the stores.
  EXPECT_EQ(partes(der).certificados.size(), 3u);

  // Co-signing in memory keeps the format.
  Bstr dupla;
  ASSERT_EQ(assinador_->coAssineMem(assinatura.get(), nullptr, thumb_.get(), dupla.out(), &r), S_OK);
  ASSERT_EQ(r, 1);
  const Bytes der2 = testpki::fromBase64(dupla.utf8());
  EXPECT_EQ(partes(der2).signerInfos.size(), 2u);
  EXPECT_EQ(verificarCms(der2, h()), "");
}

TEST_F(CAssinadorTest, HashMethods) {
  testpki::TempDir dir;
  const auto arq = dir.write("abc.txt", "abc");
  Bstr r;
  const Bstr caminho = Bstr::fromUtf8(arq.string());
  ASSERT_EQ(assinador_->hashDoArquivo(caminho.get(), r.out()), S_OK);
  EXPECT_EQ(r.utf8(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  const Bstr dados = Bstr::fromUtf8("abc");
  // The length argument 2 limits the digest to the first two bytes of the text, "ab".
  ASSERT_EQ(assinador_->hashDados(dados.get(), 2, r.out()), S_OK);
  EXPECT_EQ(r.utf8(), testpki::toHex(testpki::sha1Of(testpki::bytesOf("ab"))));
  // A null path is no error at the interface level: S_OK with the empty digest text.
  ASSERT_EQ(assinador_->hashDoArquivo(nullptr, r.out()), S_OK);
  EXPECT_EQ(r.utf8(), "");
}

TEST_F(CAssinadorTest, LateBindingByNameWithAnOutArgument) {
  IDispatch* d = assinador_.get();
  const struct {
    const char16_t* nome;
    DISPID id;
  } nomes[] = {{u"assineArquivo", 1},   {u"coAssineArquivo", 2},         {u"assineMem", 3},
               {u"retorneAssinaturaMem", 4}, {u"coAssineMem", 5},       {u"setDataHora", 6},
               {u"setFormatoDadosMemoria", 7}, {u"hashDoArquivo", 8},   {u"hashDados", 9},
               {u"assineArquivoDetached", 10}, {u"assineMemDetached", 11}, {u"setAddCrlCaminhoCert", 12},
               {u"coAssineArquivoDetached", 13}, {u"coAssineMemDetached", 14}};
  // Each method name must map to its fixed DISPID, 1 to 14 in the order listed.
  for (const auto& n : nomes) {
    // GetIDsOfNames takes an array of non-const name pointers, hence the cast.
    OLECHAR* nome = const_cast<OLECHAR*>(n.nome);
    DISPID id = 0;
    ASSERT_EQ(d->GetIDsOfNames(kIidNulo, &nome, 1, 0, &id), S_OK);
    EXPECT_EQ(id, n.id);
  }

  // assineMem("abc", "", thumbprint, ByRef assinatura) as a script calls it.
  qz::com::Variant saida;
  // DISPPARAMS lists arguments from last to first, so args[3] is the text and args[0] is the ByRef
  // out argument that points into saida.
  VARIANT args[4];
  args[3] = qz::com::variantBstr(u"abc");
  args[2] = qz::com::variantBstr(u"");
  args[1] = qz::com::variantBstr(thumb_.view());
  args[0] = qz::com::variantByRef(VT_VARIANT, saida.get());
  DISPPARAMS params{args, nullptr, 4, 0};
  qz::com::Variant resultado;
  // DISPID 3 is assineMem; its return value is the status as VT_I4, and the signature arrives in
  // saida as a BSTR.
  ASSERT_EQ(d->Invoke(3, kIidNulo, 0, DISPATCH_METHOD, &params, resultado.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(resultado->vt, VT_I4);
  EXPECT_EQ(resultado->lVal, 1);
  ASSERT_EQ(saida->vt, VT_BSTR);
  EXPECT_EQ(qz::com::bstrToUtf8(saida->bstrVal), retorne());
  // args[0] is not cleared because it holds only a reference into saida, not a value of its own.
  for (int i = 1; i < 4; ++i) VariantClear(&args[i]);

  // A wrong kind of out argument is refused.
  VARIANT errado[4];
  errado[3] = qz::com::variantBstr(u"abc");
  errado[2] = qz::com::variantBstr(u"");
  errado[1] = qz::com::variantBstr(thumb_.view());
  // A by-value VT_I4 in the place where the method writes its out argument is refused with
  // DISP_E_TYPEMISMATCH.
  errado[0] = qz::com::variantI4(5);
  DISPPARAMS p2{errado, nullptr, 4, 0};
  EXPECT_EQ(d->Invoke(3, kIidNulo, 0, DISPATCH_METHOD, &p2, resultado.get(), nullptr, nullptr), DISP_E_TYPEMISMATCH);
  for (int i = 1; i < 4; ++i) VariantClear(&errado[i]);
}

}  // namespace
}  // namespace qz
