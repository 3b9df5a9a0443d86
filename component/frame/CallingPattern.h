#pragma once
// What every automation method does around its engine call: text arguments become Windows-1252
// texts (a null text is the empty text), the engine's answer goes into the [out,retval] parameter,
// and the method returns S_OK. Nothing the engine raises crosses the boundary: an escaped exception
// becomes the method's failure value.
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "platform/com/Bstr.h"

namespace qz::frame {

inline std::string inText(BSTR text) { return qz::com::bstrToAnsi(text); }

// Runs `engine` (returning a Windows-1252 text) and hands the caller a new BSTR of it; the empty text
// when the engine raises.
template <class F>
HRESULT textResult(BSTR* out, F&& engine) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    *out = qz::com::allocBstrFromAnsi(engine());
  } catch (...) {
    *out = nullptr;
  }
  if (*out == nullptr) *out = qz::com::allocBstr(u"");
  return S_OK;
}

// The same for an answer that may be missing: no value gives the null text (a null BSTR), which
// callers can tell from the empty text.
template <class F>
HRESULT optionalTextResult(BSTR* out, F&& engine) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  try {
    if (const std::optional<std::string> text = engine()) {
      *out = qz::com::allocBstrFromAnsi(*text);
      if (*out == nullptr) *out = qz::com::allocBstr(u"");
    }
  } catch (...) {
    *out = nullptr;
  }
  return S_OK;
}

// Runs `engine` (returning a status) and stores its answer; `onFailure` when the engine raises.
template <class F>
HRESULT intResult(std::int32_t* out, F&& engine, std::int32_t onFailure = -1) noexcept {
  if (out == nullptr) return E_POINTER;
  try {
    *out = engine();
  } catch (const std::bad_alloc&) {
    *out = -1;
  } catch (...) {
    *out = onFailure;
  }
  return S_OK;
}

}  // namespace qz::frame
