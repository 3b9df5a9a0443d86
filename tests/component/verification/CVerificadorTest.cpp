/*
 * Tests the verifier object through IVerificador and IDispatch: the defaults of a new object, the
 * records after checking a two-signer file, how long handed-out objects live, content text at a
 * zero byte, and the dispatch ids. Each test creates its own object and verifies files the fixture
 * writes to a temporary folder. Records count from 0, an index out of range gives -30018 through
 * the out value, and the call's HRESULT is still S_OK.
 */
#include <gtest/gtest.h>

#include "component/verification/CVerificador.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "tests/component/verification/VerificationFixture.h"

using namespace qz::vtest;
using qz::com::Bstr;
using qz::com::ComPtr;

namespace {

// Uses EXPECT because gtest's ASSERT can only be used in functions that return void.
ComPtr<IVerificador> novo() {
  ComPtr<IVerificador> v;
  EXPECT_EQ(qz::CVerificador::create(nullptr, IVerificador::iid, v.outVoid()), S_OK);
  return v;
}

std::int32_t verificar(IVerificador* v, const std::string& path) {
  std::int32_t r = 0;
  EXPECT_EQ(v->verifiqueAssinatura(Bstr::fromUtf8(path).get(), &r), S_OK);
  return r;
}

// Calls any indexed integer getter through a member pointer; r starts at 12345 so a getter that
// never writes it shows up.
std::int32_t inteiro(IVerificador* v, HRESULT (IVerificador::*m)(std::int32_t, std::int32_t*), std::int32_t i) {
  std::int32_t r = 12345;
  EXPECT_EQ((v->*m)(i, &r), S_OK);
  return r;
}

}  // namespace

TEST(CVerificador, NewObjectHasNoRecords) {
  auto v = novo();
  std::int32_t n = -1;
  EXPECT_EQ(v->getCountAssinaturas(&n), S_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(inteiro(v.get(), &IVerificador::getStatusAssinatura, 0), -30018);
  Bstr hash;
  EXPECT_EQ(v->getHash(0, hash.out()), S_OK);
  EXPECT_EQ(hash.get(), nullptr);  // the null text, not the empty one
  std::int32_t formato = 0;
  // The out value carries the answer -30027 while the HRESULT stays S_OK.
  EXPECT_EQ(v->setFormatoDadosMemoria(2, &formato), S_OK);
  EXPECT_EQ(formato, -30027);
  // Starts as a nonzero dummy so the test sees the method write null.
  ICRL* lcr = reinterpret_cast<ICRL*>(1);
  EXPECT_EQ(v->getLCR(0, &lcr), S_OK);
  EXPECT_EQ(lcr, nullptr);
}

TEST(CVerificador, RecordsHandedOutObjectsAndTheirLifetimes) {
  // Puts the test root and intermediate in the user's stores so that chains can verify.
  instalarConfianca();
  auto v = novo();
  ASSERT_EQ(verificar(v.get(), gravar("dois.p7s", doisAssinantes())), 1);
  EXPECT_EQ(v->inicialize(), S_OK);  // changes nothing
  EXPECT_EQ(v->finalize(), S_OK);
  EXPECT_EQ(inteiro(v.get(), &IVerificador::getStatusAssinatura, 1), 1);
  // Two signers means only indexes 0 and 1 are valid; 2 and -1 are out of range.
  EXPECT_EQ(inteiro(v.get(), &IVerificador::getStatusAssinatura, 2), -30018);
  EXPECT_EQ(inteiro(v.get(), &IVerificador::getStatusCadeia, -1), -30018);
  EXPECT_EQ(inteiro(v.get(), &IVerificador::getStatusCarimboTempo, 0), -30018);  // no timestamp

  Bstr arquivo1;
  ASSERT_EQ(v->getArquivo(1, arquivo1.out()), S_OK);
  ASSERT_NE(arquivo1.get(), nullptr);  // the empty text, not null
  EXPECT_EQ(arquivo1.view(), u"");
  Bstr data;
  ASSERT_EQ(v->getDataCarimboTempo(0, data.out()), S_OK);
  EXPECT_EQ(data.get(), nullptr);

  Bstr hash;
  ASSERT_EQ(v->getHash(0, hash.out()), S_OK);
  ComPtr<ICertificado> cert;
  ASSERT_EQ(v->getCertificado(0, cert.out()), S_OK);
  ASSERT_TRUE(cert);
  Bstr id;
  ASSERT_EQ(cert->getIdCertificado(id.out()), S_OK);
  // The hash text of record 0 equals its certificate's id text.
  EXPECT_EQ(id.view(), hash.view());
  ICarimbo* carimbo = reinterpret_cast<ICarimbo*>(1);
  EXPECT_EQ(v->getCarimboAssinatura(0, &carimbo), S_OK);
  EXPECT_EQ(carimbo, nullptr);

  // This list object comes from the first verification; the second verification carries no lists,
  // yet the object keeps its own data even after the verifier is released.
  ComPtr<ICRL> lcr;
  ASSERT_EQ(v->getLCR(0, lcr.out()), S_OK);
  ASSERT_TRUE(lcr);
  CmsOptions semListas;
  semListas.signers = {assinante(pki().ecpf, "", "", utc(2020, 1, 1))};
  ASSERT_EQ(verificar(v.get(), gravar("sem.p7s", cmsSign(conteudo(), semListas))), 1);
  std::int32_t count = -1;
  ASSERT_EQ(v->getCountCRLs(&count), S_OK);
  EXPECT_EQ(count, 0);
  std::int32_t numero = 0;
  EXPECT_EQ(lcr->getNumeroLista(&numero), S_OK);  // still answers after the next verification
  EXPECT_EQ(numero, 1);
  v.reset();
  EXPECT_EQ(lcr->getNumeroLista(&numero), S_OK);  // and after the verifier is gone
}

TEST(CVerificador, ContentTextEndsAtItsFirstZeroByte) {
  CmsOptions o;
  o.signers = {assinante(pki().ecpf, "", "", utc(2020, 1, 1))};
  auto v = novo();
  // The content is 7 bytes with a zero at position 3, and the text stops there, giving "abc".
  ASSERT_EQ(verificar(v.get(), gravar("zero.p7s", cmsSign(bytesOf(std::string("abc\0def", 7)), o))), 1);
  Bstr arquivo;
  ASSERT_EQ(v->getArquivo(0, arquivo.out()), S_OK);
  EXPECT_EQ(arquivo.view(), u"abc");
}

// DISPID 1 runs verifiqueAssinatura with a single BSTR argument; the names map to fixed DISPIDs,
// and DISPID 2 read as a property gives the signer count.
TEST(CVerificador, LateBoundCallsMatchTheSlots) {
  instalarConfianca();
  auto v = novo();
  ComPtr<IDispatch> d;
  ASSERT_EQ(v->QueryInterface(IID_IDispatch, d.outVoid()), S_OK);
  VARIANT arg = qz::com::variantBstrUtf8(gravar("dois.p7s", doisAssinantes()));
  DISPPARAMS one{&arg, nullptr, 1, 0};
  qz::com::Variant result;
  ASSERT_EQ(d->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, &one, result.get(), nullptr, nullptr), S_OK);
  // Frees the BSTR that variantBstrUtf8 allocated.
  VariantClear(&arg);
  EXPECT_EQ(result->lVal, 1);
  const struct {
    const char16_t* name;
    DISPID id;
  } names[] = {{u"getCountAssinaturas", 2}, {u"extrairDocumento", 9}, {u"getCarimboAssinatura", 23},
               {u"isArquivoAssinadoDetached", 26}};
  for (const auto& n : names) {
    OLECHAR* list[] = {const_cast<OLECHAR*>(n.name)};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, list, 1, 0, &id), S_OK);
    EXPECT_EQ(id, n.id);
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(d->Invoke(2, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(result->lVal, 2);
}
