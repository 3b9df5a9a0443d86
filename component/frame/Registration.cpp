/*
 * Writes and removes the class, ProgID, interface and type-library keys through a RegistryTree,
 * driven by the class table. registerClasses runs one script per class row, then registers the
 * type library with one Interface key per row. unregisterClasses deletes each row's trees, then
 * the type library's keys. registerServer and unregisterServer hand these to updateRegistry as
 * callbacks that receive the tree to work on.
 */
#include "component/frame/Registration.h"

#include <filesystem>

#include "component/frame/ClassIds.h"
#include "component/frame/ClassTable.h"
#include "platform/com/Guid.h"
#include "platform/com/Registry.h"

namespace qz::frame {
namespace {

using qz::com::guidToString;
using qz::com::RegistryTree;

// Used both as the type library's version subkey and as each interface's TypeLib Version value, so
// the two always agree.
constexpr const char* kTypeLibVersion = "1.0";
constexpr const char* kTypeLibLocale = "409";      // the type library's locale, 0x409
constexpr const char* kTypeLibPlatform = "linux";  // the platform subkey naming the library file

std::string typeLibKey() { return "TypeLib\\" + guidToString(qz::ids::LIBID_QUORZELCOMLib); }

// One class's registration script, with %MODULE% bound to the library's path.
HRESULT runScript(RegistryTree& t, const ClassRow& row, const std::string& module) {
  const std::string clsid = guidToString(row.clsid);
  const std::string classKey = "CLSID\\" + clsid;
  const std::string vi = row.versionIndependentProgId;
  const std::string vd = row.progId;
  // The class key and its Programmable key are removed with everything below them and written anew.
  t.deleteTree(classKey + "\\Programmable");
  t.deleteTree(classKey);
  // Both ProgIDs point to the CLSID, and the version-independent one's CurVer names the versioned
  // one. The class key points back to both, to the library file with Apartment threading, and to
  // the type library. The && chain stops at the first failed write and keeps what was already
  // written.
  const bool ok = t.setValue(vd, "", row.description) && t.setValue(vd + "\\CLSID", "", clsid) &&
                  t.setValue(vi, "", row.description) && t.setValue(vi + "\\CLSID", "", clsid) &&
                  t.setValue(vi + "\\CurVer", "", vd) && t.setValue(classKey, "", row.description) &&
                  t.setValue(classKey + "\\ProgID", "", vd) &&
                  t.setValue(classKey + "\\VersionIndependentProgID", "", vi) &&
                  t.createKey(classKey + "\\Programmable") && t.setValue(classKey + "\\InprocServer32", "", module) &&
                  t.setValue(classKey + "\\InprocServer32", "ThreadingModel", "Apartment") &&
                  t.setValue(classKey + "\\TypeLib", "", guidToString(qz::ids::LIBID_QUORZELCOMLib));
  return ok ? S_OK : E_INVALIDARG;
}

HRESULT registerTypeLibrary(RegistryTree& t, const std::string& module) {
  const std::string version = typeLibKey() + "\\" + kTypeLibVersion;
  const std::string libid = guidToString(qz::ids::LIBID_QUORZELCOMLib);
  // HELPDIR is the folder holding the library: a module at /opt/q/libq.so gives /opt/q.
  const std::string folder = std::filesystem::path(module).parent_path().string();
  // Under locale 409, the platform subkey maps the type library to the module file itself.
  bool ok = t.setValue(version, "", kTypeLibraryHelpString) &&
            t.setValue(version + "\\" + kTypeLibLocale + "\\" + kTypeLibPlatform, "", module) &&
            t.setValue(version + "\\FLAGS", "", "0") && t.setValue(version + "\\HELPDIR", "", folder);
  // Every row's interface gets the same proxy/stub class under both ProxyStubClsid keys, plus a
  // link back to this type library. Once ok is false, the && skips every later write.
  for (const auto& row : classTable()) {
    const std::string key = "Interface\\" + guidToString(row.iid);
    const std::string marshaller = guidToString(qz::ids::CLSID_PSOAInterface);
    ok = ok && t.setValue(key, "", row.interfaceName) && t.setValue(key + "\\ProxyStubClsid", "", marshaller) &&
         t.setValue(key + "\\ProxyStubClsid32", "", marshaller) && t.setValue(key + "\\TypeLib", "", libid) &&
         t.setValue(key + "\\TypeLib", "Version", kTypeLibVersion);
  }
  return ok ? S_OK : E_INVALIDARG;
}

void unregisterTypeLibrary(RegistryTree& t) {
  for (const auto& row : classTable()) t.deleteTree("Interface\\" + guidToString(row.iid));
  // Only the 1.0 version key is removed. The library's own GUID key goes only when nothing remains
  // under it, neither another version's subkey nor a value.
  t.deleteTree(typeLibKey() + "\\" + kTypeLibVersion);
  if (t.subkeys(typeLibKey()).empty() && t.valueNames(typeLibKey()).empty()) t.deleteTree(typeLibKey());
}

}  // namespace

HRESULT registerClasses(RegistryTree& tree, const std::string& module) {
  // An empty path, which modulePath returns when the loader cannot tell, fails before anything is
  // written.
  if (module.empty()) return E_FAIL;
  for (const auto& row : classTable()) {
    // The first failing row stops registration: earlier rows stay written and the type library is
    // not registered.
    if (const HRESULT h = runScript(tree, row, module); FAILED(h)) return h;
  }
  return registerTypeLibrary(tree, module);
}

HRESULT unregisterClasses(RegistryTree& tree) {
  // Results of deleteTree are ignored, so unregistration reports S_OK whatever was or was not
  // present.
  for (const auto& row : classTable()) {
    tree.deleteTree(row.progId);
    tree.deleteTree(row.versionIndependentProgId);
    tree.deleteTree("CLSID\\" + guidToString(row.clsid));
  }
  unregisterTypeLibrary(tree);
  return S_OK;
}

// `module` is written verbatim into every InprocServer32 key and into the type library's platform
// key.
HRESULT registerServer(const std::string& module) {
  return qz::com::updateRegistry([&](RegistryTree& t) { return registerClasses(t, module); });
}

HRESULT unregisterServer() {
  return qz::com::updateRegistry([](RegistryTree& t) { return unregisterClasses(t); });
}

}  // namespace qz::frame
