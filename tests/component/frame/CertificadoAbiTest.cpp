// The Certificado class as a client that knows only the binary interface sees it: every argument-less
// getter called through its vtable slot answers what the same method answers by dispatch identifier.
#include <gtest/gtest.h>

#include "component/frame/ClassIds.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "tests/component/frame/ComponentLibrary.h"
#include "tests/support/TestPki.h"

using namespace qz::abitest;

namespace {

// One table entry: slot is the index into the object's vtable, dispid is the identifier the same
// getter answers to through Invoke, and text says whether the getter returns a BSTR (true) or a
// 32-bit integer (false); name only labels failures.
struct SlotRow {
  int slot;
  DISPID dispid;
  bool text;
  const char* name;
};

// Slot and dispatch identifier of each argument-less getter, in the interface's published order.
const SlotRow kGetters[] = {
      {9, 3, true, "getDataTermino"},
      {11, 5, true, "getIdCertificado"},
      {12, 6, true, "getAssunto"},
      {13, 7, true, "getAssuntoCN"},
      {14, 8, true, "getAssuntoO"},
      {15, 9, true, "getAssuntoOU"},
      {16, 10, true, "getAssuntoL"},
      {17, 11, true, "getAssuntoS"},
      {18, 12, true, "getAssuntoC"},
      {19, 13, true, "getAssuntoE"},
      {20, 14, true, "getEmissor"},
      {21, 15, true, "getEmissorCN"},
      {22, 16, true, "getEmissorO"},
      {23, 17, true, "getEmissorOU"},
      {24, 18, true, "getEmissorL"},
      {25, 19, true, "getEmissorS"},
      {26, 20, true, "getEmissorC"},
      {27, 21, true, "getEmissorE"},
      {28, 22, true, "getNumeroSerial"},
      {29, 23, true, "getDataInicio"},
      {34, 28, false, "existeCRL"},
      {35, 29, false, "verificarCRL"},
      {36, 30, false, "verificarValidade"},
      {37, 31, false, "status"},
      {38, 33, false, "getCountCRL"},
      {39, 34, false, "getCountUsoChaves"},
      {40, 35, false, "getCountFinalidades"},
      {41, 36, false, "getCountExtensoes"},
      {48, 43, false, "getCountCertificadosCadeia"},
      {52, 47, false, "verificarCadeiaCertificacao"},
      {53, 48, false, "existeChavePrivada"},
      {56, 51, true, "getCPF"},
      {57, 52, true, "getRG"},
      {58, 53, true, "getDataNascimentoTitular"},
      {59, 54, true, "getNIS"},
      {60, 55, true, "getOrgaoExpedidor"},
      {61, 56, true, "getCEIPF"},
      {62, 57, true, "getCEIPJ"},
      {63, 58, true, "getCNPJ"},
      {64, 59, true, "getNomeResponsavel"},
      {65, 60, true, "getTituloEleitor"},
      {66, 61, true, "getZonaEleitoral"},
      {67, 62, true, "getSecaoEleitoral"},
      {68, 63, true, "getMunicipioUF"},
      {69, 64, false, "getCountPoliticas"},
      {73, 68, true, "getRFC822Name"},
      {76, 71, false, "getCountUsoExtendidoChaves"},
      {77, 72, false, "isAC"},
      {78, 73, false, "isRestricaoCaminho"},
      {79, 74, false, "getTamanhoRestricaoCaminho"},
      {80, 75, false, "getTipoICPBrasil"},
      {81, 76, true, "getHashIdentificadorAutoridade"},
      {82, 77, false, "getCountAssuntoOU"},
      {84, 79, false, "getCountEmissorOU"},
      {88, 83, true, "getMotivoRevogacao"},
      {89, 84, true, "getDataRevogacao"},
      {90, 85, false, "isAutoAssinada"},
};

using TextSlot = HRESULT (*)(IDispatch*, BSTR*);
using IntSlot = HRESULT (*)(IDispatch*, std::int32_t*);
using InSlot = HRESULT (*)(IDispatch*, BSTR);

// Reads the vtable pointer stored in the object's first word and returns the function pointer at
// index slot. Callers cast it to the getter's signature and pass the object as the explicit first
// argument, which is how the binary interface receives this.
void* slotOf(IDispatch* object, int slot) { return (*reinterpret_cast<void***>(object))[slot]; }

}  // namespace

// Creates a Certificado through the library's class factory and loads a certificate through its
// initializer slot. Then, for each table row, it checks that the slot and the dispatch identifier
// return the same value of the same kind.
TEST(CertificadoAbi, EverySlotAnswersWhatItsNameAnswers) {
  ComponentLibrary lib;
  ASSERT_TRUE(lib.loaded());
  qz::com::ComPtr<IClassFactory> factory;
  ASSERT_EQ(lib.getClassObject(&qz::ids::CLSID_Certificado, &IID_IClassFactory, factory.outVoid()), S_OK);
  qz::com::ComPtr<IDispatch> cert;
  ASSERT_EQ(factory->CreateInstance(nullptr, qz::ids::IID_ICertificado, cert.outVoid()), S_OK);

  // Slot 72 is InicializeCertBase64.
  const auto& ecpf = qz::testpki::IcpHierarchy::shared().ecpf;
  // Every getter is compared only after this initializer succeeds, so all rows read from the same
  // loaded certificate. The temporary BSTR built from the UTF-8 text lives until the call returns.
  ASSERT_EQ(reinterpret_cast<InSlot>(slotOf(cert.get(), 72))(cert.get(), qz::com::Bstr::fromUtf8(ecpf.base64()).get()), S_OK);

  for (const auto& row : kGetters) {
    SCOPED_TRACE(row.name);
    // No positional and no named arguments, since every row in the table is a getter without
    // parameters.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    qz::com::Variant byName;
    // The dispatch call is checked first, so a row whose identifier is wrong fails here, before
    // its slot is called.
    ASSERT_EQ(cert->Invoke(row.dispid, GUID_NULL, 0, DISPATCH_METHOD, &none, byName.get(), nullptr, nullptr), S_OK);
    if (row.text) {
      qz::com::Bstr bySlot;
      ASSERT_EQ(reinterpret_cast<TextSlot>(slotOf(cert.get(), row.slot))(cert.get(), bySlot.out()), S_OK);
      // The VARIANT's type is asserted before bstrVal or lVal is read, because reading the wrong
      // member of the union would compare meaningless data.
      ASSERT_EQ(byName->vt, VT_BSTR);
      EXPECT_EQ(qz::com::bstrView(byName->bstrVal), bySlot.view());
    } else {
      std::int32_t bySlot = 0;
      ASSERT_EQ(reinterpret_cast<IntSlot>(slotOf(cert.get(), row.slot))(cert.get(), &bySlot), S_OK);
      ASSERT_EQ(byName->vt, VT_I4);
      EXPECT_EQ(byName->lVal, bySlot);
    }
  }
  // Two spot checks that the slots are not merely consistent but right.
  qz::com::Bstr id;
  // Slot 11 is getIdCertificado in the table. It must equal the thumbprint the test hierarchy
  // reports for the same certificate, so a table that pairs slots and identifiers consistently but
  // wrongly still fails.
  ASSERT_EQ(reinterpret_cast<TextSlot>(slotOf(cert.get(), 11))(cert.get(), id.out()), S_OK);
  EXPECT_EQ(id.utf8(), ecpf.thumbprint());
  qz::com::Bstr cpf;
  // Slot 56 is getCPF in the table, and the expected text is fixed test data.
  ASSERT_EQ(reinterpret_cast<TextSlot>(slotOf(cert.get(), 56))(cert.get(), cpf.out()), S_OK);
  EXPECT_EQ(cpf.utf8(), "12345678909");
}
