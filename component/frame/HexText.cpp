/*
 * Turns bytes into upper-case hex through the crypt helper, and parses hex text back into bytes
 * using a one-nibble carry that a blank or the end of the text flushes.
 */
#include "component/frame/HexText.h"

#include "platform/crypt/HexDigits.h"

namespace qz {
namespace {

// The value of one hex digit, or -1 for any other character, which makes hexDecode reject the
// whole text.
int nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string hexText(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) return {};
  return crypt::hexUpper(bytes, length);
}

std::string hexText(std::span<const std::uint8_t> bytes) { return hexText(bytes.data(), bytes.size()); }

std::optional<std::vector<std::uint8_t>> hexDecode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2 + 1);
  int pending = -1;  // the high half of a byte read so far, or -1
  for (const char c : text) {
    // A blank closes a pending half byte: "A B" gives 0x0A 0x0B, while "AB" gives 0xAB. A blank
    // with nothing pending, as in "AB  CD", adds nothing.
    if (c == ' ') {
      if (pending >= 0) {
        out.push_back(static_cast<std::uint8_t>(pending));
        pending = -1;
      }
      continue;
    }
    const int v = nibble(c);
    if (v < 0) return std::nullopt;
    if (pending < 0) {
      pending = v;
    } else {
      out.push_back(static_cast<std::uint8_t>((pending << 4) | v));
      pending = -1;
    }
  }
  // A lone final digit stands as its own byte: "ABC" gives 0xAB 0x0C.
  if (pending >= 0) out.push_back(static_cast<std::uint8_t>(pending));
  return out;
}

}  // namespace qz
