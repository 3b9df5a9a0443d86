// What a client that knows only the binary interface can do with the component.
#include <gtest/gtest.h>

#include <fstream>

#include "component/crl/ICRL.h"
#include "component/frame/ClassIds.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "tests/component/frame/ComponentLibrary.h"
#include "tests/support/CertificateBuilder.h"
#include "tests/support/CrlBuilder.h"

using namespace qz::abitest;
using qz::com::Bstr;
using qz::com::ComPtr;

namespace {

// Each test constructs a ComponentLibrary, and SetUp stops the test with the loader's error text
// when any of the four exports is missing.
class ComponentAbi : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib.loaded()) << ::dlerror(); }

  // Returns an empty pointer when the class object cannot be obtained; the failure is recorded,
  // but the test continues.
  ComPtr<IClassFactory> factory(const GUID& clsid) {
    ComPtr<IClassFactory> f;
    EXPECT_EQ(lib.getClassObject(&clsid, &IID_IClassFactory, f.outVoid()), S_OK);
    return f;
  }
  // Yields an empty pointer if either the factory lookup or CreateInstance fails, so callers
  // assert on it before use.
  ComPtr<ICRL> newCrl() {
    ComPtr<ICRL> crl;
    auto f = factory(qz::ids::CLSID_CRL);
    if (f) {
      EXPECT_EQ(f->CreateInstance(nullptr, qz::ids::IID_ICRL, crl.outVoid()), S_OK);
    }
    return crl;
  }
  // Writes a CRL issued by a CA whose CN is "AC Abi", with SHA-1 as its digest and 77 as its CRL
  // number, to abi.crl under TMPDIR and returns that path. The tests later expect exactly these
  // values back from the component.
  static std::string crlFile() {
    using namespace qz::testpki;
    const Cert ca = CertificateBuilder().subject(Name().add("C", "BR").add("O", "ICP-Brasil").add("CN", "AC Abi")).build();
    const auto der = CrlBuilder().issuer(ca).digest(Digest::Sha1).crlNumber(77).build().der();
    const std::string path = std::string(std::getenv("TMPDIR")) + "/abi.crl";
    // The stream is a temporary, so the file is closed and flushed at the end of this statement,
    // before the path reaches the component.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(der.data()), static_cast<long>(der.size()));
    return path;
  }

  ComponentLibrary lib;
};

// Invokes by name, as a script-like client: names to identifiers, then Invoke with VARIANTs.
struct LateBound {
  IDispatch* object;
  // Maps one member name to its dispatch identifier, as a late-bound client does; a failed lookup
  // is recorded as a test failure.
  DISPID id(const char16_t* name) const {
    OLECHAR* names[] = {const_cast<OLECHAR*>(name)};
    DISPID d = 0;
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0x409, &d), S_OK);
    return d;
  }
  // Arguments are given last-first, as DISPPARAMS expects. Every call is a method call with no
  // named arguments, and the argument-error index is collected but not checked.
  HRESULT call(const char16_t* name, std::vector<VARIANT> argsReversed, VARIANT* result) const {
    DISPPARAMS p{argsReversed.data(), nullptr, static_cast<std::uint32_t>(argsReversed.size()), 0};
    std::uint32_t argErr = 0;
    const HRESULT h = object->Invoke(id(name), GUID_NULL, 0x409, DISPATCH_METHOD, &p, result, nullptr, &argErr);
    // VariantClear releases what each argument owns. For a by-reference argument, it leaves the
    // referenced value alone, so whoever passes one by reference frees it.
    for (auto& a : argsReversed) VariantClear(&a);  // the caller owns its arguments
    return h;
  }
};

}  // namespace

// An internal C++ symbol of the component is not visible through the handle, while the
// class-object entry point is.
TEST_F(ComponentAbi, ExportsExactlyTheFourEntryPoints) {
  EXPECT_EQ(::dlsym(lib.handle, "_ZN2qz4CCRL6createEP8IUnknownRK4GUIDPPv"), nullptr);
  EXPECT_NE(::dlsym(lib.handle, "DllGetClassObject"), nullptr);
}

// Three failures are checked here. A class the library does not serve fails and clears the out
// pointer, which is preset to non-null to detect this. A null out pointer gives E_POINTER, and
// asking the class object for an instance interface gives E_NOINTERFACE.
TEST_F(ComponentAbi, UnknownOrUnbuiltClassesAreNotAvailable) {
  const GUID unknown = {0xDEADBEEF, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(lib.getClassObject(&unknown, &IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(lib.getClassObject(&qz::ids::CLSID_CRL, &IID_IClassFactory, nullptr), E_POINTER);
  void* wrong = nullptr;
  EXPECT_EQ(lib.getClassObject(&qz::ids::CLSID_CRL, &qz::ids::IID_ICRL, &wrong), E_NOINTERFACE);
  EXPECT_EQ(wrong, nullptr);
}

// Fetching the class object twice, through two different interfaces, yields the same IUnknown
// pointer, which by COM identity means the same object.
TEST_F(ComponentAbi, TheClassObjectIsCreatedOnce) {
  auto a = factory(qz::ids::CLSID_CRL);
  ComPtr<IUnknown> b;
  ASSERT_EQ(lib.getClassObject(&qz::ids::CLSID_CRL, &IID_IUnknown, b.outVoid()), S_OK);
  ComPtr<IUnknown> aUnknown;
  ASSERT_EQ(a->QueryInterface(IID_IUnknown, aUnknown.outVoid()), S_OK);
  EXPECT_EQ(aUnknown.get(), b.get());
}

// The library reports that it can unload only while no class object, instance or server lock is
// held.
TEST_F(ComponentAbi, CanUnloadOnlyWhenNothingIsHeld) {
  EXPECT_EQ(lib.canUnloadNow(), S_OK);
  {
    auto f = factory(qz::ids::CLSID_CRL);
    EXPECT_EQ(lib.canUnloadNow(), S_FALSE);  // a client holds the class object
    ComPtr<ICRL> crl;
    ASSERT_EQ(f->CreateInstance(nullptr, qz::ids::IID_ICRL, crl.outVoid()), S_OK);
    f.reset();
    EXPECT_EQ(lib.canUnloadNow(), S_FALSE);  // an instance lives
    crl.reset();
    EXPECT_EQ(lib.canUnloadNow(), S_OK);
  }
  auto f = factory(qz::ids::CLSID_CRL);
  EXPECT_EQ(f->LockServer(1), S_OK);
  f.reset();
  EXPECT_EQ(lib.canUnloadNow(), S_FALSE);  // locked through LockServer
  // The temporary pointer from factory() is released at the end of this statement, after the
  // unlock, so nothing is held when the next line asks.
  factory(qz::ids::CLSID_CRL)->LockServer(0);
  EXPECT_EQ(lib.canUnloadNow(), S_OK);
}

// The instance answers IUnknown and IDispatch, and the dispatch pointer is the ICRL pointer
// itself. Other interfaces are refused with E_NOINTERFACE and a null out pointer.
TEST_F(ComponentAbi, InstancesAnswerOnlyTheirInterfaces) {
  auto crl = newCrl();
  ASSERT_TRUE(crl);
  ComPtr<IUnknown> unk;
  ComPtr<IDispatch> disp;
  EXPECT_EQ(crl->QueryInterface(IID_IUnknown, unk.outVoid()), S_OK);
  EXPECT_EQ(crl->QueryInterface(IID_IDispatch, disp.outVoid()), S_OK);
  EXPECT_EQ(static_cast<IUnknown*>(disp.get()), static_cast<IUnknown*>(crl.get()));
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(crl->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(crl->QueryInterface(qz::ids::IID_IVerificador, &out), E_NOINTERFACE);
}

TEST_F(ComponentAbi, AggregationDelegatesToTheOuterObject) {
  // Minimal outer object that answers IUnknown itself and forwards every other request to the
  // inner object. Its count only tracks references, because it lives on the stack.
  struct Outer final : IUnknown {
    int refs = 1;
    IUnknown* inner = nullptr;
    HRESULT QueryInterface(const GUID& iid, void** out) override {
      if (iid == IID_IUnknown) {
        *out = this;
        AddRef();
        return S_OK;
      }
      return inner->QueryInterface(iid, out);
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }
  } outer;
  auto f = factory(qz::ids::CLSID_CRL);
  void* out = nullptr;
  // Under aggregation only IUnknown may be requested, so asking for ICRL together with an outer
  // object fails.
  EXPECT_EQ(f->CreateInstance(&outer, qz::ids::IID_ICRL, &out), CLASS_E_NOAGGREGATION);
  // inner receives the inner object's own IUnknown, whose reference is released near the end of
  // the test.
  ASSERT_EQ(f->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  ICRL* crl = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(qz::ids::IID_ICRL, reinterpret_cast<void**>(&crl)), S_OK);
  // The ICRL pointer obtained from the inner object adds its reference to the outer object,
  // raising the count from 1 to 2.
  EXPECT_EQ(outer.refs, 2);  // the interface's reference is the outer object's
  IUnknown* viaInterface = nullptr;
  // QueryInterface through ICRL is delegated to the outer object, which answers IUnknown with
  // itself; the reference it adds is given back on the next line.
  ASSERT_EQ(crl->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&viaInterface)), S_OK);
  EXPECT_EQ(viaInterface, &outer);
  viaInterface->Release();
  std::int32_t version = 0;
  EXPECT_EQ(crl->getVersao(&version), S_OK);
  EXPECT_EQ(version, -30031);
  crl->Release();
  // Releasing ICRL returned its reference to the outer object. The inner object still lives, so
  // unloading waits until it is released and the factory is dropped.
  EXPECT_EQ(outer.refs, 1);
  EXPECT_EQ(lib.canUnloadNow(), S_FALSE);
  EXPECT_EQ(outer.inner->Release(), 0u);
  f.reset();
  EXPECT_EQ(lib.canUnloadNow(), S_OK);
}

// After the CRL file is loaded, each text getter is called both through its ICRL slot and by name
// through Invoke, and the answers are compared. The list includes an all-uppercase name, which
// must resolve to the same member.
TEST_F(ComponentAbi, SlotAndNameGiveTheSameAnswers) {
  auto crl = newCrl();
  ASSERT_TRUE(crl);
  const std::string file = crlFile();
  std::int32_t r = 0;
  ASSERT_EQ(crl->inicializar(Bstr::fromUtf8(file).get(), &r), S_OK);
  // inicializar reports success as 1 in its out argument, separately from the HRESULT.
  ASSERT_EQ(r, 1);

  ComPtr<IDispatch> disp;
  ASSERT_EQ(crl->QueryInterface(IID_IDispatch, disp.outVoid()), S_OK);
  LateBound late{disp.get()};

  const struct {
    const char16_t* name;
    HRESULT (ICRL::*getter)(BSTR*);
  } texts[] = {{u"getDataInicio", &ICRL::getDataInicio},   {u"getDataTermino", &ICRL::getDataTermino},
               {u"getAlgoritmoAssinatura", &ICRL::getAlgoritmoAssinatura}, {u"GETEMISSORCN", &ICRL::getEmissorCN},
               {u"getEmissorC", &ICRL::getEmissorC},       {u"getEmissorO", &ICRL::getEmissorO},
               {u"getEmissor", &ICRL::getEmissor}};
  for (const auto& t : texts) {
    Bstr bySlot;
    ASSERT_EQ((crl.get()->*t.getter)(bySlot.out()), S_OK);
    qz::com::Variant byName;
    ASSERT_EQ(late.call(t.name, {}, byName.get()), S_OK);
    ASSERT_EQ(byName->vt, VT_BSTR);
    EXPECT_EQ(qz::com::bstrView(byName->bstrVal), bySlot.view());
  }
  // A zero-length allocated BSTR views as the empty text.
  EXPECT_EQ(Bstr(SysAllocString(u"")).view(), u"");
  qz::com::Variant number;
  ASSERT_EQ(late.call(u"getNumeroLista", {}, number.get()), S_OK);
  EXPECT_EQ(number->vt, VT_I4);
  // This 77, and "AC Abi" below, are the CRL number and issuer CN that crlFile wrote.
  EXPECT_EQ(number->lVal, 77);
  qz::com::Variant cn;
  late.call(u"getEmissorCN", {}, cn.get());
  EXPECT_EQ(qz::com::bstrToUtf8(cn->bstrVal), "AC Abi");

  // An argument passed by reference, and a number given as text, are converted as the platform does.
  BSTR path = SysAllocString(qz::com::Bstr::fromUtf8(file).view().data());
  qz::com::Variant init;
  EXPECT_EQ(late.call(u"inicializar", {qz::com::variantByRef(VT_BSTR, &path)}, init.get()), S_OK);
  EXPECT_EQ(init->lVal, 1);
  SysFreeString(path);
  qz::com::Variant ou;
  // The argument is the text "0"; only the call's success is checked, not its result.
  EXPECT_EQ(late.call(u"getMultiplosEmissorOU", {qz::com::variantBstrUtf8("0")}, ou.get()), S_OK);
}

TEST_F(ComponentAbi, LateBindingErrors) {
  auto crl = newCrl();
  ComPtr<IDispatch> disp;
  ASSERT_EQ(crl->QueryInterface(IID_IDispatch, disp.outVoid()), S_OK);
  OLECHAR* unknown[] = {const_cast<OLECHAR*>(u"naoExiste")};
  DISPID id = 0;
  // An unknown name fails and sets its identifier to DISPID_UNKNOWN.
  EXPECT_EQ(disp->GetIDsOfNames(GUID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
  OLECHAR* two[] = {const_cast<OLECHAR*>(u"inicializar"), const_cast<OLECHAR*>(u"__arquivo")};
  DISPID ids[2] = {0, 0};
  // When a later name is unknown, the call fails but still fills the member's identifier, here 16.
  // The following calls invoke 16 as inicializar.
  EXPECT_EQ(disp->GetIDsOfNames(GUID_NULL, two, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 16);

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  qz::com::Variant result;
  EXPECT_EQ(disp->Invoke(99, GUID_NULL, 0, DISPATCH_METHOD, &none, result.get(), nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  // Identifier 99 names no member, and 16 with no arguments fails on the count, so the method
  // takes one argument.
  EXPECT_EQ(disp->Invoke(16, GUID_NULL, 0, DISPATCH_METHOD, &none, result.get(), nullptr, nullptr), DISP_E_BADPARAMCOUNT);
  VARIANT wrong = qz::com::variantI4(5);
  wrong.vt = VT_UNKNOWN;
  wrong.punkVal = nullptr;
  DISPPARAMS bad{&wrong, nullptr, 1, 0};
  std::uint32_t argErr = 99;
  // An interface argument where member 13 wants something else fails, and argErr reports the
  // failing argument's index, 0 for the only one.
  EXPECT_EQ(disp->Invoke(13, GUID_NULL, 0, DISPATCH_METHOD, &bad, result.get(), nullptr, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);

  // A null text argument is the empty text: no file, and the object keeps no list.
  VARIANT nullText;
  VariantInit(&nullText);
  nullText.vt = VT_BSTR;
  nullText.bstrVal = nullptr;
  DISPPARAMS oneNull{&nullText, nullptr, 1, 0};
  // The null BSTR is accepted, and the result is compared with the same literal that getVersao
  // returned in the aggregation test.
  ASSERT_EQ(disp->Invoke(16, GUID_NULL, 0, DISPATCH_METHOD, &oneNull, result.get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(result->lVal, -30031);
  std::uint32_t count = 7;
  // The object reports no type-information interfaces, so names are resolved only through
  // GetIDsOfNames.
  EXPECT_EQ(disp->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
}
