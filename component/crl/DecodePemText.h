#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace qz {

// Decodes a revocation list written as text: PEM with the "-----BEGIN X509 CRL-----" and
// "-----END X509 CRL-----" markers, or bare base64. When "BEGIN" stands anywhere after the first
// character, the BEGIN marker is removed and the text is cut at the END marker; a missing marker
// raises ZovX509PemHeaderException. The rest is base64-decoded, characters outside the alphabet
// skipped. The empty result means no bytes.
std::vector<std::uint8_t> decodePemText(std::string_view text);

}  // namespace qz
