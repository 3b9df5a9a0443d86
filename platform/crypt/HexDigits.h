#pragma once
// Bytes as upper-case hex digits, two per byte, high nibble first (digests, DER dumps).
#include <cstddef>
#include <string>

namespace qz::crypt {

inline std::string hexUpper(const unsigned char* bytes, std::size_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

}  // namespace qz::crypt
