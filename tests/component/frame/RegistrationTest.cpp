// Registration and unregistration as the registry file shows them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "component/frame/ClassIds.h"
#include "platform/com/Guid.h"
#include "platform/com/Registry.h"
#include "tests/component/frame/ComponentLibrary.h"

using namespace qz::abitest;
using qz::com::guidToString;

namespace {

// Pairs the class name, as it appears in the ProgIDs and description, with its class identifier.
struct Row {
  const char* name;
  GUID clsid;
};
const Row kRows[] = {{"Certificado", qz::ids::CLSID_Certificado}, {"Repositorio", qz::ids::CLSID_Repositorio},
                     {"Assinador", qz::ids::CLSID_Assinador},     {"Verificador", qz::ids::CLSID_Verificador},
                     {"Carimbo", qz::ids::CLSID_Carimbo},         {"CRL", qz::ids::CLSID_CRL}};

// Registration is expected to record the library's resolved absolute path; if resolving fails, the
// unresolved path is compared instead.
std::string libraryRealPath() {
  char buf[PATH_MAX];
  return ::realpath(componentPath().c_str(), buf) != nullptr ? buf : componentPath();
}

}  // namespace

// For each class, expects a version-dependent ProgID ending in .1 and a version-independent ProgID
// whose CurVer names it. It also expects a CLSID key holding both ProgIDs, an empty Programmable
// key, the in-process server path with apartment threading and the type library identifier. The
// type library and ICRL interface keys are checked too.
TEST(Registration, WritesEveryClassTreeAndTheTypeLibrary) {
  ComponentLibrary lib;
  ASSERT_TRUE(lib.loaded());
  ASSERT_EQ(lib.registerServer(), S_OK);
  const auto reg = qz::com::loadRegistry();
  const std::string libid = guidToString(qz::ids::LIBID_QUORZELCOMLib);
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    const std::string vi = std::string("QuorzelCOM.") + row.name;
    const std::string vd = vi + ".1";
    const std::string description = std::string(row.name) + " Class";
    const std::string clsid = guidToString(row.clsid);
    const std::string key = "CLSID\\" + clsid;
    EXPECT_EQ(reg.value(vd), description);
    EXPECT_EQ(reg.value(vd + "\\CLSID"), clsid);
    EXPECT_EQ(reg.value(vi), description);
    EXPECT_EQ(reg.value(vi + "\\CLSID"), clsid);
    EXPECT_EQ(reg.value(vi + "\\CurVer"), vd);
    EXPECT_EQ(reg.value(key), description);
    EXPECT_EQ(reg.value(key + "\\ProgID"), vd);
    EXPECT_EQ(reg.value(key + "\\VersionIndependentProgID"), vi);
    EXPECT_TRUE(reg.keyExists(key + "\\Programmable"));
    // Programmable is a key with no default value, so keyExists and value give different answers
    // for it.
    EXPECT_FALSE(reg.value(key + "\\Programmable").has_value());
    EXPECT_EQ(reg.value(key + "\\InprocServer32"), libraryRealPath());
    // ThreadingModel is a named value of the InprocServer32 key, not its default value.
    EXPECT_EQ(reg.value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(reg.value(key + "\\TypeLib"), libid);
  }
  EXPECT_EQ(reg.value("TypeLib\\" + libid + "\\1.0"), "QuorzelCOM 2.0.15.1 Type Library");
  EXPECT_EQ(reg.value("Interface\\" + guidToString(qz::ids::IID_ICRL)), "ICRL");
  EXPECT_EQ(reg.value("Interface\\" + guidToString(qz::ids::IID_ICRL) + "\\TypeLib"), libid);
}

// Seeds the registry with an older registration, including entries a fresh one does not write.
// This shows that registering replaces the whole class key and that unregistering removes only the
// component's own keys.
TEST(Registration, ReRegistrationReplacesTheClassKeyAndUnregistrationKeepsClsid) {
  const std::string crlKey = "CLSID\\" + guidToString(qz::ids::CLSID_CRL);
  // An older registration with leftovers below the class key, and an unrelated class.
  ASSERT_EQ(qz::com::updateRegistry([&](qz::com::RegistryTree& t) {
              t.setValue(crlKey + "\\InprocServer32", "", "/old/libquorzelcom.so");
              t.setValue(crlKey + "\\Programmable\\Stale", "", "x");
              t.setValue(crlKey + "\\LocalServer32", "", "/old/server");
              // An unrelated class under CLSID, which unregistration must leave in place.
              t.setValue("CLSID\\{00000000-1111-2222-3333-444444444444}", "", "Outra");
              return S_OK;
            }),
            S_OK);
  ComponentLibrary lib;
  ASSERT_TRUE(lib.loaded());
  ASSERT_EQ(lib.registerServer(), S_OK);
  auto reg = qz::com::loadRegistry();
  EXPECT_EQ(reg.value(crlKey + "\\InprocServer32"), libraryRealPath());
  // Entries below the old class key that registration does not write are gone, so the key was
  // replaced rather than merged.
  EXPECT_FALSE(reg.keyExists(crlKey + "\\LocalServer32"));
  EXPECT_FALSE(reg.keyExists(crlKey + "\\Programmable\\Stale"));

  ASSERT_EQ(lib.unregisterServer(), S_OK);
  reg = qz::com::loadRegistry();
  for (const auto& row : kRows) {
    EXPECT_FALSE(reg.keyExists(std::string("QuorzelCOM.") + row.name)) << row.name;
    EXPECT_FALSE(reg.keyExists(std::string("QuorzelCOM.") + row.name + ".1")) << row.name;
    EXPECT_FALSE(reg.keyExists("CLSID\\" + guidToString(row.clsid))) << row.name;
  }
  // The shared CLSID parent key stays, even though all six class keys below it are removed.
  EXPECT_TRUE(reg.keyExists("CLSID"));
  EXPECT_TRUE(reg.keyExists("CLSID\\{00000000-1111-2222-3333-444444444444}"));
  EXPECT_FALSE(reg.keyExists("TypeLib\\" + guidToString(qz::ids::LIBID_QUORZELCOMLib)));
  EXPECT_FALSE(reg.keyExists("Interface\\" + guidToString(qz::ids::IID_ICRL)));
  // Unregistering twice does no harm.
  EXPECT_EQ(lib.unregisterServer(), S_OK);
}
