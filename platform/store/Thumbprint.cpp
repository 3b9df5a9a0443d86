#include "platform/store/Thumbprint.h"

#include <openssl/evp.h>

namespace qz::store {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int upperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Thumbprint> sha1Of(std::span<const std::uint8_t> bytes) {
  Thumbprint out{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, EVP_sha1(), nullptr) != 1 || size != out.size()) {
    return std::nullopt;
  }
  return out;
}

std::string thumbprintHex(const Thumbprint& thumbprint) {
  std::string out;
  out.reserve(thumbprint.size() * 2);
  for (const std::uint8_t b : thumbprint) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0F]);
  }
  return out;
}

std::optional<Thumbprint> thumbprintFromFileStem(std::string_view stem) {
  Thumbprint out{};
  if (stem.size() != out.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = upperHexValue(stem[2 * i]);
    const int lo = upperHexValue(stem[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>((hi << 4) | lo);
  }
  return out;
}

}  // namespace qz::store
