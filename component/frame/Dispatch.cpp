/*
 * Late binding over a static table of entries. Names are matched to dispatch identifiers ignoring
 * ASCII case. Invoke finds the entry by identifier, checks the flags and arguments, then calls it.
 * The detail helpers turn incoming VARIANTs, including by-reference ones, into integers, texts or
 * interface pointers for the entries.
 */
#include "component/frame/Dispatch.h"

#include <charconv>
#include <string>

namespace qz::frame {
namespace {

// Only A to Z are folded; every other character is compared as it stands.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Walks both names together, so a match needs equal characters up to a shared terminating zero.
bool sameName(const char16_t* a, const OLECHAR* b) {
  for (;; ++a, ++b) {
    if (lower(*a) != lower(*b)) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

HRESULT dispatchIdsOfNames(std::span<const DispatchEntry> table, OLECHAR** names, std::uint32_t count, DISPID* dispids) {
  if (names == nullptr || dispids == nullptr) return E_POINTER;
  if (count == 0) return S_OK;
  HRESULT h = S_OK;
  dispids[0] = DISPID_UNKNOWN;
  if (names[0] != nullptr) {
    for (const auto& e : table) {
      if (sameName(e.name, names[0])) {
        dispids[0] = e.dispid;
        break;
      }
    }
  }
  // Only the first name is looked up as the member. Any further names get DISPID_UNKNOWN and make
  // the result DISP_E_UNKNOWNNAME, while dispids[0] keeps its match.
  if (dispids[0] == DISPID_UNKNOWN) h = DISP_E_UNKNOWNNAME;
  for (std::uint32_t i = 1; i < count; ++i) {
    dispids[i] = DISPID_UNKNOWN;
    h = DISP_E_UNKNOWNNAME;
  }
  return h;
}

HRESULT dispatchInvoke(std::span<const DispatchEntry> table, IDispatch* self, DISPID dispid, std::uint16_t flags,
                       DISPPARAMS* params, VARIANT* result, std::uint32_t* argErr) {
  const DispatchEntry* entry = nullptr;
  for (const auto& e : table) {
    if (e.dispid == dispid) {
      entry = &e;
      break;
    }
  }
  if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;
  // Only method calls and property gets reach an entry; a property put alone is rejected.
  if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
  if (params != nullptr && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params != nullptr && params->cArgs != 0 && params->rgvarg == nullptr) return E_INVALIDARG;
  // A null params becomes an empty argument list, so entries never see null.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return entry->invoke(self, params != nullptr ? params : &none, result, argErr);
}

namespace detail {

const VARIANT& deref(const VARIANT& v) {
  const VARIANT* p = &v;
  // Follows nested variants by reference for at most 8 levels and returns the level where it
  // stops.
  for (int depth = 0; depth < 8 && p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal != nullptr; ++depth) p = p->pvarVal;
  return *p;
}

HRESULT toInt(const VARIANT& raw, std::int32_t& out) {
  const VARIANT& v = deref(raw);
  const bool byref = (v.vt & VT_BYREF) != 0;
  if (byref && v.byref == nullptr) return DISP_E_TYPEMISMATCH;
  switch (v.vt & ~VT_BYREF) {
    case VT_EMPTY:
      // An empty variant passed by reference has nothing to read, so it is a mismatch.
      if (byref) return DISP_E_TYPEMISMATCH;
      out = 0;
      return S_OK;
    case VT_I4:
    case VT_INT:
      out = byref ? *v.plVal : v.lVal;
      return S_OK;
    case VT_I2:
      out = byref ? *v.piVal : v.iVal;
      return S_OK;
    case VT_BOOL:
      // VARIANT_TRUE is -1, so true arrives as -1.
      out = byref ? *v.pboolVal : v.boolVal;
      return S_OK;
    case VT_UI1:
      out = byref ? *static_cast<std::uint8_t*>(v.byref) : v.bVal;
      return S_OK;
    case VT_BSTR: {
      const std::string text = qz::com::bstrToUtf8(byref ? *v.pbstrVal : v.bstrVal);
      std::size_t b = 0, e = text.size();
      while (b < e && text[b] == ' ') ++b;
      while (e > b && text[e - 1] == ' ') --e;
      // Spaces at both ends and one leading "+" are removed. For example " +42 " gives 42, while
      // "4 2" fails because parsing stops at the inner space.
      if (b < e && text[b] == '+') ++b;
      std::int32_t value = 0;
      const auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
      if (b == e || ec != std::errc() || ptr != text.data() + e) return DISP_E_TYPEMISMATCH;
      out = value;
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT toText(const VARIANT& raw, qz::com::Bstr& owned, BSTR& out) {
  const VARIANT& v = deref(raw);
  const bool byref = (v.vt & VT_BYREF) != 0;
  if (byref && v.byref == nullptr) return DISP_E_TYPEMISMATCH;
  switch (v.vt & ~VT_BYREF) {
    case VT_EMPTY:
    case VT_NULL:
      out = nullptr;
      return S_OK;
    case VT_BSTR:
      out = byref ? *v.pbstrVal : v.bstrVal;
      return S_OK;
    case VT_I4:
    case VT_INT:
    case VT_I2:
    case VT_UI1:
    case VT_BOOL: {
      std::int32_t n = 0;
      if (const HRESULT h = toInt(v, n); FAILED(h)) return h;
      // out points into owned, so the caller must keep owned alive while it uses out.
      owned = qz::com::Bstr::fromUtf8(std::to_string(n));
      out = owned.get();
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT toObject(const VARIANT& raw, const GUID& iid, void** out) {
  *out = nullptr;
  const VARIANT& v = deref(raw);
  const bool byref = (v.vt & VT_BYREF) != 0;
  if (byref && v.byref == nullptr) return DISP_E_TYPEMISMATCH;
  IUnknown* object = nullptr;
  switch (v.vt & ~VT_BYREF) {
    case VT_EMPTY:
    case VT_NULL:
      return S_OK;
    case VT_DISPATCH:
      object = byref ? *v.ppdispVal : v.pdispVal;
      break;
    case VT_UNKNOWN:
      object = byref ? *v.ppunkVal : v.punkVal;
      break;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  // A null pointer counts as no object and succeeds with *out null.
  if (object == nullptr) return S_OK;
  // An object without the interface is reported as a type mismatch, not as E_NOINTERFACE.
  return SUCCEEDED(object->QueryInterface(iid, out)) ? S_OK : DISP_E_TYPEMISMATCH;
}

}  // namespace detail
}  // namespace qz::frame
