/*
 * Converts GUIDs to and from the registry's braced text. Data1 to Data3 travel as big-endian hex
 * and Data4 as eight single bytes, so guidFromString(guidToString(g)) gives back g.
 */
#include "platform/com/Guid.h"

#include <cstdio>

namespace qz::com {

std::string guidToString(const GUID& g) {
  // The braced form is 38 characters, so with its terminator it fits in 40.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

std::optional<GUID> guidFromString(std::string_view text) {
  // Braces are stripped only as a pair. A single brace leaves 37 characters, which the size check
  // rejects.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return std::nullopt;
  std::uint8_t bytes[16];
  std::size_t b = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Hyphens at offsets 8, 13, 18 and 23 split 32 hex digits into exactly 16 bytes.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int value = 0;
    for (int k = 0; k < 2; ++k, ++i) {
      const char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else return std::nullopt;
      value = value * 16 + d;
    }
    bytes[b++] = static_cast<std::uint8_t>(value);
  }
  GUID g{};
  // Worked: text starting 12345678 gives bytes 12 34 56 78 and Data1 0x12345678.
  g.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  g.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  g.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[8 + i];
  return g;
}

}  // namespace qz::com
