/*
 * Counts references to a class object so that the module lock count covers only client references.
 * The count starts at 1 for the class table. Going from 1 to 2 locks the module, and going back to
 * 1 unlocks it.
 */
#include "component/frame/ClassFactory.h"

#include <new>

#include "component/frame/Module.h"

namespace qz::frame {

// Null when allocation fails; getClassObject turns that into E_OUTOFMEMORY.
ClassFactory* ClassFactory::create(Creator creator) { return new (std::nothrow) ClassFactory(creator); }

HRESULT ClassFactory::QueryInterface(const GUID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IClassFactory) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// The table's own reference does not lock the module; every reference beyond it is a client's.
ULONG ClassFactory::AddRef() {
  const ULONG now = refs_.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (now == 2) CQuorzelCOMApp::instance().lock();
  return now;
}

ULONG ClassFactory::Release() {
  const ULONG now = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (now == 1) CQuorzelCOMApp::instance().unlock();
  if (now == 0) delete this;
  return now;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const GUID& iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // The creator checks aggregation and the interface, and writes *out itself.
  return creator_(outer, iid, out);
}

// Each nonzero call locks once and each zero call unlocks once, so callers must pair them.
HRESULT ClassFactory::LockServer(std::int32_t lock) {
  if (lock != 0) {
    CQuorzelCOMApp::instance().lock();
  } else {
    CQuorzelCOMApp::instance().unlock();
  }
  return S_OK;
}

}  // namespace qz::frame
