// The Carimbo class over its shared record: every method by slot and by name, the objects without a
// record or without content, and the record's lifetime.
#include <gtest/gtest.h>

#include <memory>

#include "component/timestamps/CCarimbo.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "tests/component/timestamps/TimestampFixtures.h"
#include "tests/platform/time/ScopedTimeZone.h"

using namespace qz::carimbotest;
using qz::CarimboTempo;
using qz::CCarimbo;
using qz::com::Bstr;
using qz::com::ComPtr;
using qz::testpki::IcpHierarchy;

namespace {

// getVersao returns this HRESULT, both directly and through Invoke, when the record holds no
// usable content; the tests compare it exactly.
constexpr HRESULT kFalhaVersao = static_cast<HRESULT>(0xFFFF8AB1u);

// Shared so a test can keep its own handle on the record, as the lifetime test does, while objects
// hold theirs.
std::shared_ptr<CarimboTempo> registro(const Bytes& token) { return std::make_shared<CarimboTempo>(bytesDe(token)); }

ComPtr<ICarimbo> objeto(std::shared_ptr<CarimboTempo> r) { return ComPtr<ICarimbo>(CCarimbo::createWithRecord(std::move(r))); }

// Goes through create with no outer object, giving an object with no record.
ComPtr<ICarimbo> semRegistro() {
  ComPtr<ICarimbo> c;
  EXPECT_EQ(CCarimbo::create(nullptr, ICarimbo::iid, c.outVoid()), S_OK);
  return c;
}

// Calls any string getter through a member pointer; a result other than S_OK is reported, but the
// test goes on with whatever the Bstr holds.
std::string texto(ICarimbo* c, HRESULT (ICarimbo::*getter)(BSTR*)) {
  Bstr out;
  EXPECT_EQ((c->*getter)(out.out()), S_OK);
  return out.utf8();
}

// Starts at 12345 so a getter that returns S_OK without writing shows as 12345, not as a plausible
// 0.
std::int32_t inteiro(ICarimbo* c, HRESULT (ICarimbo::*getter)(std::int32_t*)) {
  std::int32_t r = 12345;
  EXPECT_EQ((c->*getter)(&r), S_OK);
  return r;
}

// Gives "(null)" when the getter succeeds with no certificate, so that case compares as text next
// to real thumbprints.
std::string idDoCertificado(ICarimbo* c) {
  ComPtr<ICertificado> cert;
  EXPECT_EQ(c->getCertificadoCarimbadora(cert.out()), S_OK);
  if (!cert) return "(null)";
  Bstr id;
  EXPECT_EQ(cert->getIdCertificado(id.out()), S_OK);
  return id.utf8();
}

// Each method with its vtable slot, dispatch identifier and kind of result.
struct Metodo {
  const char16_t* nome;
  // Vtable index: 0 to 2 are IUnknown and 3 to 6 IDispatch, so the first ICarimbo method sits at
  // 7.
  int slot;
  // Here always the slot minus 6, as 7 gives 1 and 19 gives 13.
  DISPID dispid;
  // Chooses the function-pointer type to call the slot with and the VARIANT type expected from
  // Invoke.
  enum Tipo { Texto, Inteiro, Objeto } tipo;
};
const Metodo kMetodos[] = {
    {u"getCertificadoCarimbadora", 7, 1, Metodo::Objeto}, {u"getStatus", 8, 2, Metodo::Inteiro},
    {u"getDataUTC", 9, 3, Metodo::Texto},                 {u"getDataCalculada", 10, 4, Metodo::Texto},
    {u"getVersao", 11, 5, Metodo::Inteiro},               {u"getTSAHash", 12, 6, Metodo::Texto},
    {u"getNumeroSerial", 13, 7, Metodo::Texto},           {u"getPolitica", 14, 8, Metodo::Texto},
    {u"isOrdering", 15, 9, Metodo::Inteiro},              {u"getNonce", 16, 10, Metodo::Inteiro},
    {u"getAccuracyMicrosegundos", 17, 11, Metodo::Texto}, {u"getAccuracyMilisegundos", 18, 12, Metodo::Texto},
    {u"getAccuracySegundos", 19, 13, Metodo::Texto},
};

// Reads the object's first word as its vtable pointer and returns entry `slot`, so a call through
// it tests the binary layout a COM client sees, not the C++ method names.
void* slotDe(IDispatch* o, int slot) { return (*reinterpret_cast<void***>(o))[slot]; }
using SlotTexto = HRESULT (*)(IDispatch*, BSTR*);
using SlotInteiro = HRESULT (*)(IDispatch*, std::int32_t*);
using SlotObjeto = HRESULT (*)(IDispatch*, IDispatch**);

}  // namespace

// Without a record every integer getter succeeds with -30031, every string getter succeeds with an
// empty string and the certificate getter hands out null.
TEST(CCarimbo, ObjectWithoutRecord) {
  auto c = semRegistro();
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getStatus), -30031);
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getVersao), -30031);  // with success
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::isOrdering), -30031);
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getNonce), -30031);
  for (auto getter : {&ICarimbo::getDataUTC, &ICarimbo::getDataCalculada, &ICarimbo::getTSAHash, &ICarimbo::getNumeroSerial,
                      &ICarimbo::getPolitica, &ICarimbo::getAccuracyMicrosegundos, &ICarimbo::getAccuracyMilisegundos,
                      &ICarimbo::getAccuracySegundos}) {
    EXPECT_EQ(texto(c.get(), getter), "");
  }
  EXPECT_EQ(idDoCertificado(c.get()), "(null)");
  // A null out-pointer is refused even when there is nothing to return.
  EXPECT_EQ(c->getStatus(nullptr), E_POINTER);
  EXPECT_EQ(c->getVersao(nullptr), E_POINTER);
}

TEST(CCarimbo, RecordWithContent) {
  // POSIX zone three hours behind UTC with no daylight saving, so the calculated date is 13:34:43
  // UTC shifted to 10:34:43 local.
  qz::timefmt::test::ScopedTimeZone fuso("<-03>3");
  auto c = objeto(registro(referencia().token()));
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getStatus), 1);
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getVersao), 1);
  EXPECT_EQ(texto(c.get(), &ICarimbo::getDataUTC), "04/05/2009 13:34:43");
  EXPECT_EQ(texto(c.get(), &ICarimbo::getDataCalculada), "04/05/2009 10:34:43");
  // The reference token's imprint is the SHA-1 of this text, given back as hex.
  EXPECT_EQ(texto(c.get(), &ICarimbo::getTSAHash), qz::testpki::toHex(qz::testpki::sha1Of(qz::testpki::bytesOf("valor da assinatura"))));
  EXPECT_EQ(texto(c.get(), &ICarimbo::getNumeroSerial), "33752069");  // 02 03 04 05
  EXPECT_EQ(texto(c.get(), &ICarimbo::getPolitica), "2.16.76.1.7.1.99.1");
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::isOrdering), 0);
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getNonce), 42);
  EXPECT_EQ(texto(c.get(), &ICarimbo::getAccuracySegundos), "1");
  EXPECT_EQ(texto(c.get(), &ICarimbo::getAccuracyMilisegundos), "");  // not carried
  EXPECT_EQ(texto(c.get(), &ICarimbo::getAccuracyMicrosegundos), "");
  EXPECT_EQ(idDoCertificado(c.get()), IcpHierarchy::shared().tsa.thumbprint());
}

TEST(CCarimbo, ValuesAsTheyAreWritten) {
  struct Caso {
    const char* nome;
    qz::testpki::TimestampBuilder token;
    const char* serial;
    std::int32_t ordering, nonce;
    const char *segundos, *milis, *micros;
  };
  // Each case changes one builder field of the reference token. A serial of 0 gives empty text,
  // and an empty nonce content gives 0. The leading 00 keeps FF FF FF FF positive, so it reads as
  // 4294967295, beyond any int32. An absent accuracy component gives "", while an explicit 0 gives
  // "0".
  const Caso casos[] = {
      {"serial 0, no nonce, ordering true", referencia().serial(0).ordering(true).nonceContent({}), "", 1, 0, "1", "", ""},
      {"serial FF FF FF FF", referencia().serialContent({0x00, 0xFF, 0xFF, 0xFF, 0xFF}), "4294967295", 0, 42, "1", "", ""},
      {"millis only", referencia().accuracy({.millis = 500}).nonce(-7), "33752069", 0, -7, "", "500", ""},
      {"every accuracy component", referencia().accuracy({.seconds = 0, .millis = 1, .micros = 999}), "33752069", 0, 42,
       "0", "1", "999"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    auto o = objeto(registro(c.token.token()));
    // ASSERT so a token the reader rejects stops this case before its fields are checked.
    ASSERT_EQ(inteiro(o.get(), &ICarimbo::getStatus), 1);
    EXPECT_EQ(texto(o.get(), &ICarimbo::getNumeroSerial), c.serial);
    EXPECT_EQ(inteiro(o.get(), &ICarimbo::isOrdering), c.ordering);
    EXPECT_EQ(inteiro(o.get(), &ICarimbo::getNonce), c.nonce);
    EXPECT_EQ(texto(o.get(), &ICarimbo::getAccuracySegundos), c.segundos);
    EXPECT_EQ(texto(o.get(), &ICarimbo::getAccuracyMilisegundos), c.milis);
    EXPECT_EQ(texto(o.get(), &ICarimbo::getAccuracyMicrosegundos), c.micros);
  }
}

TEST(CCarimbo, NoContentFailsGetVersaoItself) {
  CamposTstInfo semOrdem;
  // A TSTInfo built from CamposTstInfo with only this one optional field set.
  semOrdem.opcionais = {qz::testpki::der::explicitTag(0, qz::testpki::der::implicitTag(6, qz::testpki::bytesOf("x")))};
  auto c = objeto(registro(qz::testpki::TimestampBuilder().tsa(IcpHierarchy::shared().tsa).tstInfoOverride(semOrdem.montar()).token()));
  // Here getVersao alone fails the call; the other integer getters still succeed with -30031 and
  // the strings are empty.
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getStatus), -30035);
  EXPECT_EQ(texto(c.get(), &ICarimbo::getTSAHash), "");
  EXPECT_EQ(texto(c.get(), &ICarimbo::getNumeroSerial), "");
  EXPECT_EQ(texto(c.get(), &ICarimbo::getAccuracySegundos), "");
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::isOrdering), -30031);
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getNonce), -30031);
  std::int32_t versao = 12345;
  EXPECT_EQ(c->getVersao(&versao), kFalhaVersao);
  EXPECT_EQ(versao, 12345);  // left unset
  // By name the call fails the same way.
  DISPPARAMS nenhum{nullptr, nullptr, 0, 0};
  qz::com::Variant r;
  // DISPID 5 is getVersao, and Invoke hands back its HRESULT as it stands.
  EXPECT_EQ(c->Invoke(5, GUID_NULL, 0, DISPATCH_METHOD, &nenhum, r.get(), nullptr, nullptr), kFalhaVersao);
  // The authority's certificate is still handed out.
  EXPECT_EQ(idDoCertificado(c.get()), IcpHierarchy::shared().tsa.thumbprint());
}

TEST(CCarimbo, ImprintMismatchKeepsTheContent) {
  auto r = registro(referencia().token());
  // A failed imprint check is stored in the shared record, and an object made afterwards reports
  // it as its status.
  ASSERT_EQ(r->confereHash(bytesDe(qz::testpki::bytesOf("outra assinatura"))), -30011);
  auto c = objeto(r);
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getStatus), -30011);
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getVersao), 1);
  EXPECT_EQ(texto(c.get(), &ICarimbo::getPolitica), "2.16.76.1.7.1.99.1");
  EXPECT_EQ(inteiro(c.get(), &ICarimbo::getNonce), 42);
  // Forty hex digits, the 20 bytes of a SHA-1.
  EXPECT_EQ(texto(c.get(), &ICarimbo::getTSAHash).size(), 40u);
}

TEST(CCarimbo, Sha256ImprintGivesItsWholeHash) {
  const Bytes assinatura = qz::testpki::bytesOf("valor da assinatura");
  auto c = objeto(registro(referencia().imprintOf(qz::testpki::Digest::Sha256, assinatura).token()));
  // Sixty-four hex digits: a SHA-256 imprint is returned whole, not cut to SHA-1 length.
  EXPECT_EQ(texto(c.get(), &ICarimbo::getTSAHash), qz::testpki::toHex(qz::testpki::sha256Of(assinatura)));
}

TEST(CCarimbo, EveryMethodBySlotAndByName) {
  // With and without a record, each method must give the same result by name and by slot.
  for (const bool comRegistro : {true, false}) {
    SCOPED_TRACE(comRegistro ? "with record" : "without record");
    // Distinct accuracy parts 3, 4 and 5 make a swap between the seconds, millis and micros slots
    // show.
    auto c = comRegistro ? objeto(registro(referencia().accuracy({.seconds = 3, .millis = 4, .micros = 5}).token())) : semRegistro();
    for (const auto& m : kMetodos) {
      SCOPED_TRACE(qz::com::bstrToUtf8(Bstr(m.nome).get()));
      OLECHAR* nomes[] = {const_cast<OLECHAR*>(m.nome)};
      DISPID dispid = 0;
      ASSERT_EQ(c->GetIDsOfNames(GUID_NULL, nomes, 1, 0, &dispid), S_OK);
      EXPECT_EQ(dispid, m.dispid);

      DISPPARAMS nenhum{nullptr, nullptr, 0, 0};
      qz::com::Variant porNome;
      ASSERT_EQ(c->Invoke(m.dispid, GUID_NULL, 0, DISPATCH_METHOD, &nenhum, porNome.get(), nullptr, nullptr), S_OK);
      switch (m.tipo) {
        case Metodo::Texto: {
          Bstr porSlot;
          ASSERT_EQ(reinterpret_cast<SlotTexto>(slotDe(c.get(), m.slot))(c.get(), porSlot.out()), S_OK);
          ASSERT_EQ(porNome->vt, VT_BSTR);
          EXPECT_EQ(qz::com::bstrView(porNome->bstrVal), porSlot.view());
          break;
        }
        case Metodo::Inteiro: {
          std::int32_t porSlot = 0;
          ASSERT_EQ(reinterpret_cast<SlotInteiro>(slotDe(c.get(), m.slot))(c.get(), &porSlot), S_OK);
          ASSERT_EQ(porNome->vt, VT_I4);
          EXPECT_EQ(porNome->lVal, porSlot);
          break;
        }
        case Metodo::Objeto: {
          ComPtr<IDispatch> porSlot;
          ASSERT_EQ(reinterpret_cast<SlotObjeto>(slotDe(c.get(), m.slot))(c.get(), porSlot.out()), S_OK);
          ASSERT_EQ(porNome->vt, VT_DISPATCH);
          // Object getters succeed even without a record, handing out null by both routes.
          EXPECT_EQ(porNome->pdispVal != nullptr, comRegistro);
          EXPECT_EQ(porSlot.get() != nullptr, comRegistro);
          break;
        }
      }
    }
  }
  // The slots are not merely consistent but right: spot checks against the known values.
  auto c = objeto(registro(referencia().accuracy({.seconds = 3, .millis = 4, .micros = 5}).token()));
  std::int32_t nonce = 0;
  // Slot 16 is getNonce.
  ASSERT_EQ(reinterpret_cast<SlotInteiro>(slotDe(c.get(), 16))(c.get(), &nonce), S_OK);
  EXPECT_EQ(nonce, 42);
  // Slots 17, 18 and 19 are micros, millis and seconds, the reverse of the builder's order; 14 is
  // the policy.
  for (const auto& [slot, esperado] : {std::pair{17, "5"}, std::pair{18, "4"}, std::pair{19, "3"}, std::pair{14, "2.16.76.1.7.1.99.1"}}) {
    Bstr v;
    ASSERT_EQ(reinterpret_cast<SlotTexto>(slotDe(c.get(), slot))(c.get(), v.out()), S_OK);
    EXPECT_EQ(v.utf8(), esperado) << "slot " << slot;
  }
  // Unknown names are refused.
  OLECHAR nome[] = u"getHash";
  OLECHAR* nomes[] = {nome};
  DISPID dispid = 0;
  EXPECT_EQ(c->GetIDsOfNames(GUID_NULL, nomes, 1, 0, &dispid), DISP_E_UNKNOWNNAME);
}

TEST(CCarimbo, AnswersOnlyItsInterfaces) {
  auto c = semRegistro();
  // Each ComPtr is released at the end of its iteration, so the object's reference count is back
  // where it started.
  for (const GUID& iid : {IID_IUnknown, IID_IDispatch, qz::ids::IID_ICarimbo}) {
    ComPtr<IUnknown> i;
    EXPECT_EQ(c->QueryInterface(iid, i.outVoid()), S_OK);
  }
  ComPtr<IUnknown> outra;
  // The refusal must also leave the out-pointer null.
  EXPECT_EQ(c->QueryInterface(qz::ids::IID_ICRL, outra.outVoid()), E_NOINTERFACE);
  EXPECT_FALSE(outra);
}

TEST(CCarimbo, RecordLivesWhileAnyHolderHoldsIt) {
  auto doVerificador = registro(referencia().token());
  // Observes the record without keeping it alive.
  const std::weak_ptr<CarimboTempo> observador = doVerificador;
  // Raw pointers returned by createWithRecord; the test releases each one once, by hand.
  ICarimbo* primeiro = CCarimbo::createWithRecord(doVerificador);
  ICarimbo* segundo = CCarimbo::createWithRecord(doVerificador);
  ASSERT_NE(primeiro, nullptr);
  ASSERT_NE(segundo, nullptr);

  doVerificador.reset();  // the giver moves on
  EXPECT_FALSE(observador.expired());
  EXPECT_EQ(inteiro(primeiro, &ICarimbo::getStatus), 1);
  EXPECT_EQ(inteiro(primeiro, &ICarimbo::getNonce), 42);

  primeiro->Release();
  EXPECT_FALSE(observador.expired());  // one object's release is not the others'
  EXPECT_EQ(texto(segundo, &ICarimbo::getPolitica), "2.16.76.1.7.1.99.1");
  // A certificate handed out lives on its own.
  ComPtr<ICertificado> cert;
  ASSERT_EQ(segundo->getCertificadoCarimbadora(cert.out()), S_OK);
  segundo->Release();
  // The record goes with the last object even though the certificate it handed out is still held.
  EXPECT_TRUE(observador.expired());
  ASSERT_TRUE(cert);
  Bstr id;
  ASSERT_EQ(cert->getIdCertificado(id.out()), S_OK);
  EXPECT_EQ(id.utf8(), IcpHierarchy::shared().tsa.thumbprint());
}
