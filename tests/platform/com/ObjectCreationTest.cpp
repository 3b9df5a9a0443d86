/*
 * Tests object creation through the per-user class registry: a class that is not registered, a
 * registered library that cannot be loaded, a loaded library without a class-object entry point,
 * and a ProgID lookup. Each test writes the registry through updateRegistry, whose callback edits
 * a RegistryTree and returns the HRESULT of the update.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/com/Guid.h"
#include "platform/com/ObjectCreation.h"
#include "platform/com/Registry.h"

namespace {

// An arbitrary class identifier that the tests register and unregister themselves.
const GUID kClsid = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

}  // namespace

TEST(ObjectCreation, ClassNotInTheRegistryIsNotRegistered) {
  // out starts non-null so the check below shows that a failed creation clears it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(qz::com::createInstance(kClsid, nullptr, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(qz::com::createInstance(kClsid, nullptr, IID_IUnknown, nullptr), E_POINTER);
}

TEST(ObjectCreation, MissingLibraryAndMissingEntryPointAreTold) {
  const std::string key = "CLSID\\" + qz::com::guidToString(kClsid) + "\\InprocServer32";
  ASSERT_EQ(qz::com::updateRegistry([&](qz::com::RegistryTree& t) {
              // The library path points to a file that does not exist, so loading fails with
              // HRESULT_MOD_NOT_FOUND instead of REGDB_E_CLASSNOTREG.
              return t.setValue(key, "", "/nonexistent/libnada.so") ? S_OK : E_FAIL;
            }),
            S_OK);
  void* out = nullptr;
  EXPECT_EQ(qz::com::createInstance(kClsid, nullptr, IID_IUnknown, &out), HRESULT_MOD_NOT_FOUND);

  // A real library without DllGetClassObject: the C library itself.
  EXPECT_EQ(qz::com::getClassObjectFromLibrary("libc.so.6", kClsid, IID_IClassFactory, &out), CO_E_ERRORINDLL);
  // Deleting the whole CLSID tree removes this test's registration, so later tests again see the
  // class as unregistered.
  qz::com::updateRegistry([&](qz::com::RegistryTree& t) {
    t.deleteTree("CLSID");
    return S_OK;
  });
}

TEST(ObjectCreation, ProgIdLooksUpItsClassIdentifier) {
  ASSERT_EQ(qz::com::updateRegistry([&](qz::com::RegistryTree& t) {
              return t.setValue("Teste.Classe\\CLSID", "", qz::com::guidToString(kClsid)) ? S_OK : E_FAIL;
            }),
            S_OK);
  GUID found{};
  // The ProgID is looked up in lowercase while it was stored mixed case, so the lookup ignores
  // case.
  EXPECT_EQ(qz::com::clsidFromProgId(u"teste.classe", &found), S_OK);
  EXPECT_EQ(found, kClsid);
  EXPECT_EQ(qz::com::clsidFromProgId(u"Teste.Outra", &found), CO_E_CLASSSTRING);
  // A failed lookup resets the output to GUID_NULL instead of leaving the earlier result in it.
  EXPECT_EQ(found, GUID_NULL);
  // The registry is persisted to a file, which must exist after the updates above.
  EXPECT_TRUE(std::filesystem::exists(qz::com::registryFile()));
}
