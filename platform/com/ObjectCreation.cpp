/*
 * Resolves a class to its library path through the registry and opens that library through a
 * path-keyed cache guarded by a mutex. It then calls the library's DllGetClassObject export.
 * Creating an instance goes through the returned class factory, which is released after its single
 * CreateInstance call. freeUnusedLibraries walks the same cache, so a handle opened here stays
 * open until its library agrees to unload.
 */
#include "platform/com/ObjectCreation.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/com/Guid.h"
#include "platform/com/Registry.h"
#include "platform/text/CodePage.h"

namespace qz::com {
namespace {

// Libraries loaded by the runtime, by path; each handle is kept until it is unloaded.
struct LibraryCache {
  std::mutex mutex;
  std::map<std::string, void*> handles;
};

LibraryCache& cache() {
  static LibraryCache c;
  return c;
}

// A path already in the cache returns its stored handle, so a path is opened once while it stays
// cached. RTLD_LOCAL keeps the library's symbols out of the global lookup.
HRESULT loadLibrary(const std::string& path, void** handle) {
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  if (auto it = c.handles.find(path); it != c.handles.end()) {
    *handle = it->second;
    return S_OK;
  }
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return HRESULT_MOD_NOT_FOUND;
  c.handles.emplace(path, h);
  *handle = h;
  return S_OK;
}

}  // namespace

HRESULT clsidFromProgId(std::u16string_view progId, GUID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = GUID_NULL;
  const std::string name = qz::text::utf16ToUtf8(progId);
  if (name.empty()) return CO_E_CLASSSTRING;
  // A ProgID Foo.Bar is looked up as Foo.Bar\CLSID. A missing value and a value that
  // guidFromString rejects both give CO_E_CLASSSTRING.
  const auto text = loadRegistry().value(name + "\\CLSID");
  if (!text) return CO_E_CLASSSTRING;
  const auto g = guidFromString(*text);
  if (!g) return CO_E_CLASSSTRING;
  *clsid = *g;
  return S_OK;
}

HRESULT getClassObjectFromLibrary(const std::string& library, const GUID& clsid, const GUID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  void* handle = nullptr;
  if (const HRESULT h = loadLibrary(library, &handle); FAILED(h)) return h;
  // The export is looked up on each call. A cached handle saves only the dlopen.
  auto entry = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
  if (entry == nullptr) return CO_E_ERRORINDLL;
  return entry(&clsid, &iid, out);
}

HRESULT getClassObject(const GUID& clsid, const GUID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const auto path = loadRegistry().value("CLSID\\" + guidToString(clsid) + "\\InprocServer32");
  // An empty InprocServer32 value is treated the same as a missing one.
  if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
  return getClassObjectFromLibrary(*path, clsid, iid, out);
}

namespace {

HRESULT createFromFactory(HRESULT got, IClassFactory* factory, IUnknown* outer, const GUID& iid, void** out) {
  // When the lookup failed no factory was handed out, so nothing is released. Otherwise the
  // factory reference is dropped whatever CreateInstance returns.
  if (FAILED(got)) return got;
  const HRESULT h = factory->CreateInstance(outer, iid, out);
  factory->Release();
  return h;
}

}  // namespace

HRESULT createInstance(const GUID& clsid, IUnknown* outer, const GUID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  const HRESULT got = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  return createFromFactory(got, factory, outer, iid, out);
}

HRESULT createInstanceFromLibrary(const std::string& library, const GUID& clsid, IUnknown* outer, const GUID& iid,
                                  void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  const HRESULT got = getClassObjectFromLibrary(library, clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  return createFromFactory(got, factory, outer, iid, out);
}

int freeUnusedLibraries() {
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  int unloaded = 0;
  // erase returns the next position, so the iterator moves forward only in the else branch. A
  // library without DllCanUnloadNow is never unloaded here.
  for (auto it = c.handles.begin(); it != c.handles.end();) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(it->second, "DllCanUnloadNow"));
    if (canUnload != nullptr && canUnload() == S_OK) {
      ::dlclose(it->second);
      it = c.handles.erase(it);
      ++unloaded;
    } else {
      ++it;
    }
  }
  return unloaded;
}

}  // namespace qz::com
