#pragma once
// The demonstration timestamp authority: answers one RFC 3161 request the way an authority's server
// would (OpenSSL's responder), and hands back the token: a CMS SignedData of id-ct-TSTInfo with the
// ESS signing-certificate attribute and the authority's certificate.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz::demo {

// A token whose TSTInfo carries the SHA-256 imprint `sha256` (32 bytes), genTime now, a random serial,
// the demonstration policy and a random nonce. Throws std::runtime_error on failure.
std::vector<std::uint8_t> emitirCarimbo(X509* certificado, EVP_PKEY* chave, std::span<const std::uint8_t> sha256);

}  // namespace qz::demo
