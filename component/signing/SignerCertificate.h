#pragma once
// The signer's certificate, found by its SHA-1 thumbprint in the current user's personal store
// ("my"), then in the local machine's, together with the store that holds it (where its key lives).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/crypt/OpenSslHandles.h"
#include "platform/store/CertStore.h"
#include "platform/store/Thumbprint.h"

namespace qz {

struct SignerCertificate {
  store::Thumbprint thumbprint{};
  crypt::X509Ptr certificate;
  std::optional<store::CertStore> store;  // the personal store that holds it

  // Whether the store holds a private key for the certificate (its "key-provider information").
  bool hasPrivateKey() const;
  // The private key; null when it is missing or unusable (wrong permissions, not matching, unreadable).
  crypt::EvpPkeyPtr privateKey() const;
};

// Finds the certificate named by `thumbprintText` (Windows-1252): exactly 40 characters of hex text
// (-30005 otherwise), decoded by the hex text rules (-801 for another character); the user's "my"
// (-201 when it does not open), then the machine's "my" (-201); -30005 when neither holds it.
// 1 on success, with `found` filled.
std::int32_t findSignerCertificate(const std::string& thumbprintText, SignerCertificate& found);

}  // namespace qz
