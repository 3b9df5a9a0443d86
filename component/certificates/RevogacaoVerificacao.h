#pragma once
// Offering a revocation list to a certificate and deciding whether the certificate is revoked.
#include <cstdint>
#include <string>

#include "component/certificates/RevogacaoEstado.h"
#include "component/crl/ZovX509CRL.h"
#include "platform/crypt/OpenSslHandles.h"

namespace qz {

// Offers `oferecida` to the certificate. -710, leaving `estado` as it was, when there is no
// certificate or no list, when the list's scope does not cover the certificate, when its issuer name
// is not the certificate's issuer name (compared as encoded bytes), or when certificates of that
// issuer are at hand (user's "CA" and "Root" stores) and none of their keys verifies its signature.
// Otherwise estado.lcr becomes a copy of the list and, when `dataVerifica` is empty, the list is also
// installed in the user's "CA" store if its signature verified (the outcome of that is not reported).
// Result 1; -1 when memory runs out.
std::int32_t oferecerCRL(const X509* contexto, const ZovX509CRL& oferecida, const std::string& dataVerifica,
                         EstadoRevogacao& estado);

// The revocation check. -202 without a certificate; then:
// - `dataVerifica` not empty: the held list (none: -705) at that instant, the text read as a UTC date
//   and time (unreadable: -30026): -703 / -704 when not valid then, -705 when it does not belong to
//   the certificate; then the revocation test.
// - `dataVerifica` empty and no list held: the issuer's current list from the user's store (-201,
//   -608, -705, -703, -704, see existeCRL) becomes the held list; then the revocation test.
// - `dataVerifica` empty and a list held: its validity at this moment (-703, -704); then the test.
// The revocation test gives 1 when the certificate is not listed, and -901 when it is, with the
// revocation date and reason kept in `estado`.
std::int32_t verificarCRL(const X509* contexto, const std::string& dataVerifica, EstadoRevogacao& estado);

}  // namespace qz
