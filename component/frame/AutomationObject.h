#pragma once
// The common body of the component's automation objects: reference counting, aggregation (the
// object keeps a non-delegating IUnknown of its own and forwards its interface's IUnknown methods to
// the outer object when it has one), QueryInterface for IUnknown, IDispatch and its own interface,
// late binding from the class's dispatch table, and its share of the module lock count.
//
//   class CCRL final : public AutomationObject<CCRL, ICRL> { ... static std::span<const DispatchEntry> dispatchTable(); };
#include <atomic>
#include <new>
#include <span>

#include "component/frame/Dispatch.h"
#include "component/frame/Module.h"
#include "platform/com/ComTypes.h"

namespace qz::frame {

template <class Derived, class Interface>
class AutomationObject : public Interface {
 public:
  // The class object's creator: a plain instance, or an aggregated one inside `outer` (which may
  // then ask only for IUnknown).
  static HRESULT create(IUnknown* outer, const GUID& riid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr && !(riid == IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    Derived* object = new (std::nothrow) Derived();
    if (object == nullptr) return E_OUTOFMEMORY;
    object->outer_ = outer != nullptr ? outer : &object->inner_;
    object->inner_.AddRef();
    const HRESULT h = object->inner_.QueryInterface(riid, out);
    object->inner_.Release();  // destroys the object when the query failed
    return h;
  }

  // A new instance handed out by another object, already holding the one reference the caller owns.
  static Derived* createOwned() {
    Derived* object = new (std::nothrow) Derived();
    if (object == nullptr) return nullptr;
    object->outer_ = &object->inner_;
    object->inner_.AddRef();
    return object;
  }

  HRESULT QueryInterface(const GUID& riid, void** out) override { return outer_->QueryInterface(riid, out); }
  ULONG AddRef() override { return outer_->AddRef(); }
  ULONG Release() override { return outer_->Release(); }

  HRESULT GetTypeInfoCount(std::uint32_t* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;  // names and dispatch identifiers come from the compiled table
    return S_OK;
  }
  HRESULT GetTypeInfo(std::uint32_t, LCID, void** typeInfo) override {
    if (typeInfo != nullptr) *typeInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(const GUID&, OLECHAR** names, std::uint32_t count, LCID, DISPID* dispids) override {
    return dispatchIdsOfNames(Derived::dispatchTable(), names, count, dispids);
  }
  HRESULT Invoke(DISPID dispid, const GUID&, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO*, std::uint32_t* argErr) override {
    return dispatchInvoke(Derived::dispatchTable(), this, dispid, flags, params, result, argErr);
  }

 protected:
  AutomationObject() { CQuorzelCOMApp::instance().lock(); }
  ~AutomationObject() { CQuorzelCOMApp::instance().unlock(); }
  AutomationObject(const AutomationObject&) = delete;
  AutomationObject& operator=(const AutomationObject&) = delete;

 private:
  // The object's own, non-delegating IUnknown.
  struct Inner final : IUnknown {
    AutomationObject* self;
    std::atomic<ULONG> refs{0};
    explicit Inner(AutomationObject* s) : self(s) {}
    HRESULT QueryInterface(const GUID& riid, void** out) override {
      if (out == nullptr) return E_POINTER;
      if (riid == IID_IUnknown) {
        *out = static_cast<IUnknown*>(this);
      } else if (riid == IID_IDispatch || riid == Interface::iid) {
        *out = static_cast<Interface*>(self);
      } else {
        *out = nullptr;
        return E_NOINTERFACE;
      }
      static_cast<IUnknown*>(*out)->AddRef();
      return S_OK;
    }
    ULONG AddRef() override { return refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
      const ULONG left = refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
      if (left == 0) delete static_cast<Derived*>(self);
      return left;
    }
  };

  Inner inner_{this};
  IUnknown* outer_ = &inner_;
};

}  // namespace qz::frame
