#pragma once
// The signer's chain and the current revocation lists of its issuers, gathered for a signature that
// carries them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

struct CadeiaColhida {
  std::vector<crypt::X509Ptr> certificados;  // the signer's first, the root last
  std::vector<crypt::X509CrlPtr> listas;     // one per element at most, in chain order
};

// Builds the chain of `certificado` now with the chain engine over the system stores and walks its
// elements in order: each element's certificate joins the list, and the current list of its issuer
// (the issuer found in the user's "ca", else "root"; the list in "ca", its signature checked, this
// update not in the future and next update not past) joins the lists. Each list keeps at most
// `limite` entries. 1, or -709 when the chain cannot be built.
std::int32_t colherCadeia(const X509* certificado, std::size_t limite, CadeiaColhida& colhida);

}  // namespace qz
