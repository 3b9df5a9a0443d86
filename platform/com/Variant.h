#pragma once
// VARIANT helpers. A VARIANT owns the BSTR or the interface reference it holds (not what a
// VT_BYREF one points at); VariantClear releases it.
#include <string_view>

#include "platform/com/ComTypes.h"

extern "C" {
void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
}

namespace qz::com {

VARIANT variantI4(std::int32_t value);
VARIANT variantBstr(std::u16string_view text);  // the VARIANT owns a new BSTR
VARIANT variantBstrUtf8(std::string_view utf8);
VARIANT variantDispatch(IDispatch* object);     // takes one reference (AddRef)
VARIANT variantByRef(VARTYPE type, void* target);

// Owns one VARIANT and clears it at the end of its life.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  explicit Variant(const VARIANT& owned) : v_(owned) {}
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &v_; }
  const VARIANT& operator*() const { return v_; }
  const VARIANT* operator->() const { return &v_; }

 private:
  VARIANT v_;
};

}  // namespace qz::com
