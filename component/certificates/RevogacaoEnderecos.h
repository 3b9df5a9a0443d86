#pragma once
// The revocation-list distribution addresses of a certificate.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

// One distribution-point address (a URL), as a Windows-1252 text.
struct EndCRL {
  std::string url;
};

// Longest address kept; a longer one is passed over as unusable.
inline constexpr std::size_t kMaxEnderecoCRL = 1999;

// Empties `enderecos`, then appends, for each distribution point of the certificate's CRL
// distribution points extension in order, the first name of its full name when that name is a URL.
// Points with another kind of first name, without a full name, or whose URL holds a NUL or is longer
// than kMaxEnderecoCRL are passed over.
// 1 when at least one address was kept; -601 when none (no extension, an undecodable one, no URL);
// -202 without a certificate; -1 when memory runs out.
std::int32_t lerEnderecosCRL(const X509* contexto, std::vector<EndCRL>& enderecos);

}  // namespace qz
