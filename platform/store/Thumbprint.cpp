/*
 * Computes SHA-1 thumbprints and converts them to and from the 40-digit hexadecimal stems of store
 * file names.
 */
#include "platform/store/Thumbprint.h"

#include <openssl/evp.h>

#include "platform/crypt/HexDigits.h"

namespace qz::store {
namespace {

int upperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Thumbprint> sha1Of(std::span<const std::uint8_t> bytes) {
  Thumbprint out{};
  unsigned int size = 0;
  // Failure is either a zero return or a reported length other than the 20 bytes of the array.
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, EVP_sha1(), nullptr) != 1 || size != out.size()) {
    return std::nullopt;
  }
  return out;
}

std::string thumbprintHex(const Thumbprint& thumbprint) {
  return crypt::hexUpper(thumbprint.data(), thumbprint.size());
}

std::optional<Thumbprint> thumbprintFromFileStem(std::string_view stem) {
  Thumbprint out{};
  if (stem.size() != out.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = upperHexValue(stem[2 * i]);
    const int lo = upperHexValue(stem[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Each byte is two digits, high first: "3F" gives (3 << 4) | 15 = 0x3F.
    out[i] = static_cast<std::uint8_t>((hi << 4) | lo);
  }
  return out;
}

}  // namespace qz::store
