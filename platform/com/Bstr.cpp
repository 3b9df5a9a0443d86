/*
 * Implements the declared BSTR functions over malloc. Each BSTR points four bytes into its block,
 * so reading a length and freeing both step back to the header through header(). The qz::com
 * helpers convert between BSTRs and 8-bit or UTF-8 text through the code-page functions, reading a
 * null BSTR as empty.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/text/CodePage.h"

namespace {

// Valid only for a non-null pointer returned by SysAllocStringLen, since it reads the four bytes
// just before the code units.
std::uint32_t* header(BSTR text) { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - 4); }

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
  // The byte length must fit the 32-bit header.
  if (length > (std::numeric_limits<std::uint32_t>::max() - 6) / 2) return nullptr;
  // Worked numbers: length 3 gives bytes 6 and a 12-byte block, made of a 4-byte header, 6 bytes
  // of units and a 2-byte terminator.
  const std::size_t bytes = std::size_t{length} * 2;
  auto* block = static_cast<char*>(std::malloc(4 + bytes + 2));
  if (block == nullptr) return nullptr;
  const auto byteLength = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byteLength, 4);
  auto* units = reinterpret_cast<OLECHAR*>(block + 4);
  if (text != nullptr) {
    std::memcpy(units, text, bytes);
  } else {
    // A null source still yields a text of the requested length, all zero units.
    std::memset(units, 0, bytes);
  }
  // The terminator lies past the counted units and is not part of the stored byte length.
  units[length] = 0;
  return units;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  std::uint32_t n = 0;
  while (text[n] != 0) ++n;
  return SysAllocStringLen(text, n);
}

// A null BSTR reports length 0, which keeps the rule that null is the empty text.
std::uint32_t SysStringByteLen(BSTR text) { return text == nullptr ? 0 : *header(text); }

std::uint32_t SysStringLen(BSTR text) { return SysStringByteLen(text) / 2; }

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(header(text));
}

}  // extern "C"

namespace qz::com {

std::u16string_view bstrView(BSTR text) noexcept {
  if (text == nullptr) return {};
  return {text, SysStringLen(text)};
}

BSTR allocBstr(std::u16string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

BSTR allocBstrFromAnsi(std::string_view ansi) { return allocBstr(qz::text::ansiToUtf16(ansi)); }

BSTR allocBstrFromUtf8(std::string_view utf8) { return allocBstr(qz::text::utf8ToUtf16(utf8)); }

std::string bstrToAnsi(BSTR text) { return qz::text::utf16ToAnsi(bstrView(text)); }

std::string bstrToUtf8(BSTR text) { return qz::text::utf16ToUtf8(bstrView(text)); }

}  // namespace qz::com
