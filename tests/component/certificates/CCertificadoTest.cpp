/*
 * Tests the ICertificado object through its interface methods and through IDispatch. novo creates
 * an empty object and carregado loads a base64 certificate into one. texto, inteiro and comTexto
 * call a method through a member pointer, expect S_OK and return what it wrote. The cases cover an
 * empty object, an unknown thumbprint, reading the holder certificate of the shared test
 * hierarchy, extensions with indexes out of range, state reset by finalize, chain building against
 * the stores, CRL objects passed in and out, and DISPIDs used by late binding.
 */
#include <gtest/gtest.h>

#include "component/certificates/CCertificado.h"
#include "component/crl/CCRL.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"

using namespace qz::testpki;
using qz::com::Bstr;
using qz::com::ComPtr;

namespace {

ComPtr<ICertificado> novo() {
  ComPtr<ICertificado> c;
  // EXPECT rather than ASSERT is used so that the helper can still return, and the test then fails
  // on the pointer it gets back.
  EXPECT_EQ(qz::CCertificado::create(nullptr, ICertificado::iid, c.outVoid()), S_OK);
  return c;
}

ComPtr<ICertificado> carregado(const Cert& cert) {
  auto c = novo();
  EXPECT_EQ(c->InicializeCertBase64(Bstr::fromUtf8(cert.base64()).get()), S_OK);
  return c;
}

std::string texto(ICertificado* c, HRESULT (ICertificado::*m)(BSTR*)) {
  Bstr out;
  EXPECT_EQ((c->*m)(out.out()), S_OK);
  // The text comes back through the BSTR's ansi conversion, so comparisons are made against narrow
  // strings.
  return out.ansi();
}

std::string texto(ICertificado* c, HRESULT (ICertificado::*m)(std::int32_t, BSTR*), std::int32_t i) {
  Bstr out;
  EXPECT_EQ((c->*m)(i, out.out()), S_OK);
  return out.ansi();
}

std::int32_t inteiro(ICertificado* c, HRESULT (ICertificado::*m)(std::int32_t*)) {
  // The sentinel 12345 shows up in the result when a method returns S_OK without writing its
  // output.
  std::int32_t r = 12345;
  EXPECT_EQ((c->*m)(&r), S_OK);
  return r;
}

std::int32_t inteiro(ICertificado* c, HRESULT (ICertificado::*m)(std::int32_t, std::int32_t*), std::int32_t i) {
  std::int32_t r = 12345;
  EXPECT_EQ((c->*m)(i, &r), S_OK);
  return r;
}

std::int32_t comTexto(ICertificado* c, HRESULT (ICertificado::*m)(BSTR, std::int32_t*), const char* arg) {
  std::int32_t r = 12345;
  EXPECT_EQ((c->*m)(Bstr::fromUtf8(arg).get(), &r), S_OK);
  return r;
}

}  // namespace

TEST(CCertificado, WithoutCertificateEveryIntegerIsMinus30031AndEveryTextEmpty) {
  auto c = novo();
  // Each of these integer getters is expected to give -30031 on an object with no certificate,
  // whereas isAutoAssinada gives 0.
  for (auto m : {&ICertificado::status, &ICertificado::getCountCRL, &ICertificado::verificarValidade,
                 &ICertificado::getCountExtensoes, &ICertificado::isAC, &ICertificado::verificarCadeiaCertificacao,
                 &ICertificado::baixarCRL, &ICertificado::getTipoICPBrasil, &ICertificado::existeChavePrivada}) {
    EXPECT_EQ(inteiro(c.get(), m), -30031);
  }
  EXPECT_EQ(inteiro(c.get(), &ICertificado::isAutoAssinada), 0);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getExtensaoCritica, 0), -30031);
  EXPECT_EQ(texto(c.get(), &ICertificado::getAssuntoCN), "");
  EXPECT_EQ(texto(c.get(), &ICertificado::getCRL, 0), "");
  // Starting from a non-null value shows that getLCR writes nullptr when there is no list, rather
  // than leaving the pointer untouched.
  ICRL* lcr = reinterpret_cast<ICRL*>(1);
  EXPECT_EQ(c->getLCR(&lcr), S_OK);
  EXPECT_EQ(lcr, nullptr);
  EXPECT_EQ(c->getIdCertificado(nullptr), E_POINTER);
}

TEST(CCertificado, UnknownThumbprintLoadsNothing) {
  auto c = novo();
  // A text of 40 'A' characters has the shape of a hex thumbprint but matches no certificate in
  // the stores. The call still succeeds, and the getters then report -202.
  ASSERT_EQ(c->inicialize(Bstr::fromUtf8(std::string(40, 'A')).get()), S_OK);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::status), -202);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getCountExtensoes), 0);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getCountPoliticas), -202);
  EXPECT_EQ(texto(c.get(), &ICertificado::getIdCertificado), "");
  EXPECT_EQ(inteiro(c.get(), &ICertificado::verificarCadeiaCertificacao), -202);
  ASSERT_EQ(c->inicialize(nullptr), S_OK);  // a null text is the empty text: no certificate either
  EXPECT_EQ(inteiro(c.get(), &ICertificado::verificarValidade), -202);
}

TEST(CCertificado, ReadsTheHolderCertificate) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  auto c = carregado(h.ecpf);
  EXPECT_EQ(texto(c.get(), &ICertificado::getIdCertificado), h.ecpf.thumbprint());
  EXPECT_EQ(texto(c.get(), &ICertificado::getEmissorCN), IcpHierarchy::kIntermediateCn);
  EXPECT_EQ(texto(c.get(), &ICertificado::getCPF), "12345678909");
  EXPECT_EQ(texto(c.get(), &ICertificado::getDataNascimentoTitular), "15031980");
  EXPECT_EQ(texto(c.get(), &ICertificado::getMunicipioUF), "SAO JOSE DOS CAMPOS SP");
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getTipoICPBrasil), 3);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getCountPoliticas), 1);
  EXPECT_EQ(texto(c.get(), &ICertificado::getPoliticaOID, 0), IcpHierarchy::kEcpfPolicy);
  EXPECT_EQ(texto(c.get(), &ICertificado::getPoliticaOID, 1), "");
  EXPECT_EQ(inteiro(c.get(), &ICertificado::verificarValidade), 1);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getCountCRL), 2);
  EXPECT_EQ(texto(c.get(), &ICertificado::getCRL, 0), IcpHierarchy::kCrlUri);
  // Index 0 of the multiple-OU getter equals the single-OU getter. Both the index one past the
  // last entry and -1 give the empty text.
  EXPECT_EQ(texto(c.get(), &ICertificado::getMultiplosAssuntoOU, 0), texto(c.get(), &ICertificado::getAssuntoOU));
  const std::int32_t ous = inteiro(c.get(), &ICertificado::getCountAssuntoOU);
  EXPECT_GT(ous, 0);
  EXPECT_EQ(texto(c.get(), &ICertificado::getMultiplosAssuntoOU, ous), "");
  EXPECT_EQ(texto(c.get(), &ICertificado::getMultiplosAssuntoOU, -1), "");
}

TEST(CCertificado, ExtensionGettersAndTheirMissingIndexes) {
  // The custom extension's value contains a zero byte, which lets the test check how
  // getExtensaoValor cuts the text.
  const Cert cert = CertificateBuilder()
                        .keyUsage(ku::DigitalSignature | ku::NonRepudiation)
                        .basicConstraints(true)
                        .extension("1.2.3.4", bytesOf(std::string("A\0B", 3)), false)
                        .build();
  auto c = carregado(cert);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getCountExtensoes), 2);
  EXPECT_EQ(comTexto(c.get(), &ICertificado::existeExtensao, "2.5.29.19"), 0);
  EXPECT_EQ(comTexto(c.get(), &ICertificado::existeExtensao, "1.2.3.4"), 1);
  EXPECT_EQ(comTexto(c.get(), &ICertificado::existeUsoChave, "64"), 1);
  EXPECT_EQ(comTexto(c.get(), &ICertificado::existeUsoChave, "32"), 0);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::isAC), 1);
  EXPECT_EQ(texto(c.get(), &ICertificado::getExtensaoOID, 1), "1.2.3.4");
  EXPECT_EQ(texto(c.get(), &ICertificado::getExtensaoValor, 1), "A");  // up to the first zero byte
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getExtensaoCritica, 0), 1);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getExtensaoCritica, 1), 0);
  // Indexes -1 and 2 are both outside the two extensions counted and give -2. Before any chain is
  // built, the chain getters give 64, -2 and the empty text.
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getExtensaoCritica, -1), -2);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getExtensaoCritica, 2), -2);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getErrorCadeiaCertificacao, -1), 64);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getStatusCadeiaCertificacao, 0), -2);
  EXPECT_EQ(texto(c.get(), &ICertificado::getHashCadeiaCertificacao, 0), "");
}

TEST(CCertificado, FinalizeAndSettingsDoNotCarryOver) {
  const Cert cert = CertificateBuilder().validity(utc(2020, 1, 1), utc(2020, 12, 31)).build();
  auto c = carregado(cert);
  // 1 June 2020 lies inside the certificate's validity for 2020, so setting that date makes
  // verificarValidade give 1.
  EXPECT_EQ(comTexto(c.get(), &ICertificado::setDataVerifica, "01/06/2020"), 1);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::verificarValidade), 1);
  ASSERT_EQ(c->finalize(), S_OK);
  // finalize unloads the certificate, so the getters return the no-certificate value -30031 again.
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getCountCRL), -30031);
  ASSERT_EQ(c->InicializeCertBase64(Bstr::fromUtf8(cert.base64()).get()), S_OK);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::verificarValidade), -903);  // the date did not carry over
}

TEST(CCertificado, ChainThroughTheObject) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  using qz::store::CertStore;
  using qz::store::StoreLocation;
  // The root goes into the user's root store and the intermediate into addressbook, with
  // AddDisposition::Always, so that the chain can reach a trusted root.
  CertStore::open(StoreLocation::CurrentUser, "root")->addCertificate(h.root.get(), qz::store::AddDisposition::Always);
  CertStore::open(StoreLocation::CurrentUser, "addressbook")->addCertificate(h.intermediate.get(), qz::store::AddDisposition::Always);
  auto c = carregado(h.ecpf);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::verificarCadeiaCertificacao), 0);
  // The chain runs from the holder through the intermediate to the root, so index 2 is the root.
  // Its status has the 0x8 bit, which CadeiaCertificacaoTest names kSelfSigned for statusInfo.
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getCountCertificadosCadeia), 3);
  EXPECT_EQ(texto(c.get(), &ICertificado::getHashCadeiaCertificacao, 2), h.root.thumbprint());
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getStatusCadeiaCertificacao, 2) & 8, 8);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getErrorCadeiaCertificacao, 1), 0);
  // Index 3 lies past the three elements and gives 64, the same value the getter gives when no
  // chain exists.
  EXPECT_EQ(inteiro(c.get(), &ICertificado::getErrorCadeiaCertificacao, 3), 64);
}

TEST(CCertificado, CrlObjectsInAndOut) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  auto c = carregado(h.ecpf);
  // Something that is not a CRL object of this component, and an empty CRL object.
  std::int32_t r = 0;
  // A null pointer and an empty CCRL object are both refused with -710.
  EXPECT_EQ(c->setCRL(nullptr, &r), S_OK);
  EXPECT_EQ(r, -710);
  ComPtr<ICRL> vazio;
  ASSERT_EQ(qz::CCRL::create(nullptr, ICRL::iid, vazio.outVoid()), S_OK);
  EXPECT_EQ(c->setCRL(vazio.get(), &r), S_OK);
  EXPECT_EQ(r, -710);

  const auto lista = h.crlBuilder().revoke(h.ecpf, utc(2024, 1, 2, 3, 4, 5), 1).build();
  // The list revokes the holder certificate and is wrapped in a record through createWithRecord.
  ComPtr<ICRL> oferecida(qz::CCRL::createWithRecord(qz::ZovX509CRL(lista.get())));
  EXPECT_EQ(c->setCRL(oferecida.get(), &r), S_OK);
  EXPECT_EQ(r, 1);
  // The test's own reference is dropped here, so the object that getLCR hands back must be kept
  // alive by the certificate object.
  oferecida.reset();
  ComPtr<ICRL> devolvida;
  ASSERT_EQ(c->getLCR(devolvida.out()), S_OK);
  ASSERT_TRUE(devolvida);
  c.reset();  // the handed-out list outlives the certificate object
  std::int32_t versao = 0;
  EXPECT_EQ(devolvida->getVersao(&versao), S_OK);
  // The returned list still answers getVersao with 1 after the certificate object has been
  // released.
  EXPECT_EQ(versao, 1);
}

TEST(CCertificado, LateBindingMatchesTheSlots) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  auto c = carregado(h.ecpf);
  ComPtr<IDispatch> d;
  ASSERT_EQ(c->QueryInterface(IID_IDispatch, d.outVoid()), S_OK);
  const struct {
    const char16_t* name;
    DISPID id;
  } names[] = {{u"inicialize", 1}, {u"status", 31}, {u"getCountCRL", 33}, {u"isAutoAssinada", 85}, {u"getcpf", 51}};
  for (const auto& n : names) {
    OLECHAR* list[] = {const_cast<OLECHAR*>(n.name)};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, list, 1, 0, &id), S_OK);
    EXPECT_EQ(id, n.id);
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  qz::com::Variant result;
  // DISPID 32 lies between the assigned 31 and 33 but is not a member, so Invoke reports
  // DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(d->Invoke(32, GUID_NULL, 0, DISPATCH_METHOD, &none, result.get(), nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  ASSERT_EQ(d->Invoke(51, GUID_NULL, 0, DISPATCH_METHOD, &none, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(qz::com::bstrToUtf8(result->bstrVal), texto(c.get(), &ICertificado::getCPF));
  // A method without a result: finalize leaves an empty result and unloads.
  ASSERT_EQ(d->Invoke(2, GUID_NULL, 0, DISPATCH_METHOD, &none, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(result->vt, VT_EMPTY);
  EXPECT_EQ(inteiro(c.get(), &ICertificado::status), -30031);
  VARIANT arg = qz::com::variantBstrUtf8(h.ecpf.base64());
  DISPPARAMS one{&arg, nullptr, 1, 0};
  // DISPID 67, called with one BSTR argument holding the base64 certificate, loads that
  // certificate again, as the thumbprint check below confirms.
  ASSERT_EQ(d->Invoke(67, GUID_NULL, 0, DISPATCH_METHOD, &one, result.get(), nullptr, nullptr), S_OK);
  // The argument's BSTR is freed by the test after the call, since the test built it with
  // variantBstrUtf8.
  VariantClear(&arg);
  EXPECT_EQ(texto(c.get(), &ICertificado::getIdCertificado), h.ecpf.thumbprint());
}
