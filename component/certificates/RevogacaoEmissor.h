#pragma once
// Finding a certificate's issuer and the issuer's current revocation list in the current user's
// stores ("CA" first, then "Root"; a self-issued certificate is its own issuer).
#include <cstdint>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

namespace revogacao {

// The issuer certificate: a certificate of the user's "CA" store, else of the "Root" store, whose
// subject is the certificate's issuer name (one whose key verifies the certificate's signature is
// preferred among several). Not found and the certificate's subject and issuer names are equal: a
// copy of the certificate itself. 1, -201 (a store does not open), -608 (no issuer).
std::int32_t localizarEmissor(const X509* certificado, crypt::X509Ptr& emissor);

// The issuer's list in the user's "CA" store (its signature verified with the issuer's key), current
// at this moment: 1, -201, -608, -705 (none), -703 (not yet valid), -704 (expired).
std::int32_t localizarCrlDoEmissor(const X509* certificado, crypt::X509CrlPtr& lista);

}  // namespace revogacao

// Whether a current list of the certificate's issuer is installed: 1, -202 without a certificate, or
// the codes of revogacao::localizarCrlDoEmissor.
std::int32_t existeCRL(const X509* contexto);

}  // namespace qz
