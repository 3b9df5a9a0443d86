// The library's four exports. Nothing else leaves the library (see exports.map).
#include "component/frame/ClassTable.h"
#include "component/frame/Module.h"
#include "component/frame/Registration.h"

// C linkage keeps the export names unmangled, and default visibility lets the loader find them by
// name.
#define QZ_EXPORT extern "C" __attribute__((visibility("default")))

QZ_EXPORT HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // `*out` is already null here, so every failure from this point leaves the caller without a
  // stale pointer.
  if (clsid == nullptr || iid == nullptr) return E_INVALIDARG;
  // Any exception from class-object creation is reported as E_OUTOFMEMORY, so none crosses the C
  // boundary.
  try {
    return qz::frame::getClassObject(*clsid, *iid, out);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

QZ_EXPORT HRESULT DllCanUnloadNow() {
  // S_OK only when the module count is exactly zero, meaning no instance, LockServer lock or held
  // class object remains; S_FALSE otherwise.
  return qz::frame::CQuorzelCOMApp::instance().lockCount() == 0 ? S_OK : S_FALSE;
}

QZ_EXPORT HRESULT DllRegisterServer() {
  try {
    return qz::frame::registerServer(qz::frame::CQuorzelCOMApp::instance().modulePath());
  } catch (...) {
    return E_FAIL;
  }
}

QZ_EXPORT HRESULT DllUnregisterServer() {
  try {
    return qz::frame::unregisterServer();
  } catch (...) {
    return E_FAIL;
  }
}
