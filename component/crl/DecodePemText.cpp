/*
 * Turns PEM or bare base64 revocation-list text into bytes. When "BEGIN" appears after the first
 * character, both full markers are required and are cut away. The remainder is then
 * base64-decoded.
 */
#include "component/crl/DecodePemText.h"

#include <string>

#include "component/crl/ZovX509CRLExceptions.h"
#include "component/frame/Base64.h"

namespace qz {

std::vector<std::uint8_t> decodePemText(std::string_view text) {
  static constexpr std::string_view kBegin = "-----BEGIN X509 CRL-----";
  static constexpr std::string_view kEnd = "-----END X509 CRL-----";
  std::string body(text);
  const std::size_t begin = body.find("BEGIN");
  // A text that starts with "BEGIN" is not treated as PEM, so it goes to the decoder whole.
  if (begin != std::string::npos && begin > 0) {
    const std::size_t marker = body.find(kBegin);
    if (marker == std::string::npos) throw ZovX509PemHeaderException();
    // Only the marker itself is erased; any text before it stays and reaches the decoder together
    // with the body.
    body.erase(marker, kBegin.size());
    const std::size_t end = body.find(kEnd);
    if (end == std::string::npos) throw ZovX509PemHeaderException();
    body.erase(end);
  }
  bool invalid = false;  // characters outside the alphabet are skipped; the flag is not looked at
  return base64Decode(body, &invalid);
}

}  // namespace qz
