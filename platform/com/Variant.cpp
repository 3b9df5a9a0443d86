/*
 * Implements VariantInit and VariantClear over the VARIANT layout, and builds typed VARIANTs, each
 * starting from VariantInit so that every unused byte is zero.
 */
#include "platform/com/Variant.h"

#include <cstring>

#include "platform/com/Bstr.h"

extern "C" {

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  // A by-reference VARIANT does not own its target, so nothing is freed for it.
  if ((v->vt & VT_BYREF) == 0) {
    switch (v->vt) {
      case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
      case VT_DISPATCH:
        if (v->pdispVal != nullptr) v->pdispVal->Release();
        break;
      case VT_UNKNOWN:
        if (v->punkVal != nullptr) v->punkVal->Release();
        break;
      default:
        break;
    }
  }
  // Resetting to VT_EMPTY makes a second VariantClear on the same VARIANT do nothing.
  VariantInit(v);
  return S_OK;
}

}  // extern "C"

namespace qz::com {

VARIANT variantI4(std::int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT variantBstr(std::u16string_view text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = allocBstr(text);
  return v;
}

VARIANT variantBstrUtf8(std::string_view utf8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = allocBstrFromUtf8(utf8);
  return v;
}

VARIANT variantDispatch(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  // This added reference is the one that VariantClear later releases.
  if (object != nullptr) object->AddRef();
  return v;
}

VARIANT variantByRef(VARTYPE type, void* target) {
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(type | VT_BYREF);
  v.byref = target;
  return v;
}

}  // namespace qz::com
