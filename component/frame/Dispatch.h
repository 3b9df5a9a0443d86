#pragma once
// Late binding served from a table compiled into the component: each automation interface lists
// its methods (name, dispatch identifier and the interface method itself), and Invoke converts the
// caller's VARIANT arguments to the method's parameter types, calls the method by its slot and puts
// the [out,retval] value into the result VARIANT.
#include <cstdint>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/Bstr.h"
#include "platform/com/ComTypes.h"
#include "platform/com/Variant.h"

namespace qz::frame {

using InvokeThunk = HRESULT (*)(IDispatch* self, DISPPARAMS* params, VARIANT* result, std::uint32_t* argErr);

struct DispatchEntry {
  const char16_t* name;
  DISPID dispid;
  InvokeThunk invoke;
};

// GetIDsOfNames over a table: the first name is the member (matched without regard to ASCII case);
// any further names are parameter names, which the table does not carry.
HRESULT dispatchIdsOfNames(std::span<const DispatchEntry> table, OLECHAR** names, std::uint32_t count, DISPID* dispids);

// Invoke over a table. Methods and argument-less getters may be called with DISPATCH_METHOD or
// DISPATCH_PROPERTYGET; named arguments are refused.
HRESULT dispatchInvoke(std::span<const DispatchEntry> table, IDispatch* self, DISPID dispid, std::uint16_t flags,
                       DISPPARAMS* params, VARIANT* result, std::uint32_t* argErr);

namespace detail {

// Follows VT_BYREF|VT_VARIANT to the VARIANT that holds the value.
const VARIANT& deref(const VARIANT& v);

HRESULT toInt(const VARIANT& v, std::int32_t& out);
// The text of a VARIANT: a BSTR (null for VT_EMPTY/VT_NULL) or an integer written in decimal, in
// which case `owned` keeps the new text alive for the call.
HRESULT toText(const VARIANT& v, qz::com::Bstr& owned, BSTR& out);
// An object argument: null for VT_EMPTY/VT_NULL, else the object asked for `iid`.
HRESULT toObject(const VARIANT& v, const GUID& iid, void** out);

template <class T>
struct InArg;

template <>
struct InArg<std::int32_t> {
  std::int32_t value = 0;
  HRESULT load(const VARIANT& v) { return toInt(v, value); }
  std::int32_t get() const { return value; }
};

template <>
struct InArg<BSTR> {
  qz::com::Bstr owned;
  BSTR value = nullptr;
  HRESULT load(const VARIANT& v) { return toText(v, owned, value); }
  BSTR get() const { return value; }
};

template <class I>
  requires std::is_base_of_v<IDispatch, I>
struct InArg<I*> {
  I* value = nullptr;
  InArg() = default;
  InArg(const InArg&) = delete;
  InArg& operator=(const InArg&) = delete;
  ~InArg() {
    if (value != nullptr) value->Release();
  }
  HRESULT load(const VARIANT& v) { return toObject(v, I::iid, reinterpret_cast<void**>(&value)); }
  I* get() const { return value; }
};

template <class T>
struct RetArg;

template <>
struct RetArg<std::int32_t*> {
  std::int32_t value = 0;
  std::int32_t* slot() { return &value; }
  void store(VARIANT* result) {
    if (result != nullptr) *result = qz::com::variantI4(value);
  }
};

template <>
struct RetArg<BSTR*> {
  BSTR value = nullptr;
  BSTR* slot() { return &value; }
  void store(VARIANT* result) {
    if (result != nullptr) {
      VariantInit(result);
      result->vt = VT_BSTR;
      result->bstrVal = value;
    } else {
      SysFreeString(value);
    }
    value = nullptr;
  }
};

template <class I>
  requires std::is_base_of_v<IDispatch, I>
struct RetArg<I**> {
  I* value = nullptr;
  I** slot() { return &value; }
  void store(VARIANT* result) {
    if (result != nullptr) {
      VariantInit(result);
      result->vt = VT_DISPATCH;
      result->pdispVal = value;
    } else if (value != nullptr) {
      value->Release();
    }
    value = nullptr;
  }
};

template <class M>
struct MethodTraits;

template <class C, class... A>
struct MethodTraits<HRESULT (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr std::size_t arity = sizeof...(A);
};

// Whether a parameter type is an [out,retval]: an integer, a text or an object handed back.
template <class T>
inline constexpr bool isRetval = false;
template <>
inline constexpr bool isRetval<std::int32_t*> = true;
template <>
inline constexpr bool isRetval<BSTR*> = true;
template <class I>
  requires std::is_base_of_v<IDispatch, I>
inline constexpr bool isRetval<I**> = true;

template <class Args>
inline constexpr bool lastIsRetval = false;
template <class... A>
  requires(sizeof...(A) > 0)
inline constexpr bool lastIsRetval<std::tuple<A...>> = isRetval<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;

template <auto Method, std::size_t... In>
HRESULT invokeWith(IDispatch* self, DISPPARAMS* params, VARIANT* result, std::uint32_t* argErr,
                   std::index_sequence<In...>) {
  using Traits = MethodTraits<decltype(Method)>;
  using Args = typename Traits::Args;
  constexpr std::size_t inputs = sizeof...(In);
  const std::uint32_t given = params != nullptr ? params->cArgs : 0;
  if (given != inputs) return DISP_E_BADPARAMCOUNT;
  std::tuple<InArg<std::tuple_element_t<In, Args>>...> in;
  HRESULT failed = S_OK;
  // Arguments arrive in reverse order: the first parameter is the last VARIANT.
  auto loadOne = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
    if (FAILED(failed)) return;
    failed = std::get<K>(in).load(params->rgvarg[inputs - 1 - K]);
    if (FAILED(failed) && argErr != nullptr) *argErr = static_cast<std::uint32_t>(inputs - 1 - K);
  };
  (loadOne(std::integral_constant<std::size_t, In>{}), ...);
  (void)loadOne;
  if (FAILED(failed)) return failed;
  auto* object = static_cast<typename Traits::Class*>(self);
  if (result != nullptr) VariantClear(result);
  if constexpr (lastIsRetval<Args>) {
    RetArg<std::tuple_element_t<inputs, Args>> ret;
    const HRESULT h = (object->*Method)(std::get<In>(in).get()..., ret.slot());
    ret.store(result);
    return h;
  } else {
    return (object->*Method)(std::get<In>(in).get()...);
  }
}

}  // namespace detail

// The Invoke thunk of one interface method; a last parameter that is an integer, text or object
// pointer is its [out,retval], whose value comes back in the result VARIANT.
template <auto Method>
HRESULT invokeMethod(IDispatch* self, DISPPARAMS* params, VARIANT* result, std::uint32_t* argErr) {
  using Traits = detail::MethodTraits<decltype(Method)>;
  constexpr std::size_t inputs = Traits::arity - (detail::lastIsRetval<typename Traits::Args> ? 1 : 0);
  return detail::invokeWith<Method>(self, params, result, argErr, std::make_index_sequence<inputs>{});
}

}  // namespace qz::frame
