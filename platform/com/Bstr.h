#pragma once
// Automation texts. A BSTR points into one malloc block: a uint32_t byte length, the UTF-16 code
// units, a 16-bit zero. A null BSTR is the empty text.
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/ComTypes.h"

extern "C" {
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length);
std::uint32_t SysStringLen(BSTR text);
std::uint32_t SysStringByteLen(BSTR text);
void SysFreeString(BSTR text);
}

namespace qz::com {

// The code units of a BSTR (empty for a null one).
std::u16string_view bstrView(BSTR text) noexcept;

// New BSTRs owned by the caller; null only when memory runs out.
BSTR allocBstr(std::u16string_view text);
BSTR allocBstrFromAnsi(std::string_view ansi);
BSTR allocBstrFromUtf8(std::string_view utf8);

std::string bstrToAnsi(BSTR text);
std::string bstrToUtf8(BSTR text);

// Owns one BSTR and frees it at the end of its life.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(BSTR owned) noexcept : p_(owned) {}
  explicit Bstr(std::u16string_view text) : p_(allocBstr(text)) {}
  static Bstr fromUtf8(std::string_view utf8) { return Bstr(allocBstrFromUtf8(utf8)); }
  static Bstr fromAnsi(std::string_view ansi) { return Bstr(allocBstrFromAnsi(ansi)); }
  ~Bstr() { SysFreeString(p_); }
  Bstr(Bstr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Bstr& operator=(Bstr&& o) noexcept {
    if (this != &o) {
      SysFreeString(p_);
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const noexcept { return p_; }
  // For an [out] parameter: frees what is held and hands out the slot.
  BSTR* out() noexcept {
    SysFreeString(p_);
    p_ = nullptr;
    return &p_;
  }
  BSTR release() noexcept { return std::exchange(p_, nullptr); }
  std::u16string_view view() const noexcept { return bstrView(p_); }
  std::string utf8() const { return bstrToUtf8(p_); }
  std::string ansi() const { return bstrToAnsi(p_); }

 private:
  BSTR p_ = nullptr;
};

}  // namespace qz::com
