#pragma once
// Owns one interface reference and releases it at the end of its life.
#include <utility>

#include "platform/com/ComTypes.h"

namespace qz::com {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* owned) noexcept : p_(owned) {}
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr& o) noexcept : p_(o.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr& operator=(const ComPtr& o) noexcept {
    if (o.p_ != nullptr) o.p_->AddRef();
    reset();
    p_ = o.p_;
    return *this;
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  void reset() noexcept {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // For an [out] parameter: releases what is held and hands out the slot.
  T** out() noexcept {
    reset();
    return &p_;
  }
  void** outVoid() noexcept { return reinterpret_cast<void**>(out()); }
  T* release() noexcept { return std::exchange(p_, nullptr); }

  template <class U>
  HRESULT queryInterface(const GUID& iid, ComPtr<U>& target) const {
    if (p_ == nullptr) return E_POINTER;
    return p_->QueryInterface(iid, target.outVoid());
  }

 private:
  T* p_ = nullptr;
};

}  // namespace qz::com
