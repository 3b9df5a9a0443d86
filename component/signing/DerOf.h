#pragma once
// The DER encoding of a certificate or a revocation list; empty when it cannot be encoded.
#include <cstdint>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

inline std::vector<std::uint8_t> derDe(const X509* certificado) {
  unsigned char* raw = nullptr;
  const int n = i2d_X509(certificado, &raw);
  if (n <= 0 || raw == nullptr) return {};
  const crypt::OpenSslMemPtr<unsigned char> owned(raw);
  return {raw, raw + n};
}

inline std::vector<std::uint8_t> derDe(const X509_CRL* lista) {
  unsigned char* raw = nullptr;
  const int n = i2d_X509_CRL(const_cast<X509_CRL*>(lista), &raw);
  if (n <= 0 || raw == nullptr) return {};
  const crypt::OpenSslMemPtr<unsigned char> owned(raw);
  return {raw, raw + n};
}

}  // namespace qz
