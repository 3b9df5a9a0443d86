/*
 * Finds the signer's certificate and gives access to its key. findSignerCertificate checks and
 * decodes the thumbprint text, then searches the user's and then the machine's personal store. The
 * record it fills keeps the store that held the certificate, so hasPrivateKey and privateKey can
 * later ask that same store by the same thumbprint.
 */
#include "component/signing/SignerCertificate.h"

#include <algorithm>

#include "component/frame/HexText.h"
#include "component/signing/SignerCodes.h"

namespace qz {

using namespace codigoassinatura;

bool SignerCertificate::hasPrivateKey() const { return store && store->hasPrivateKey(thumbprint); }

crypt::EvpPkeyPtr SignerCertificate::privateKey() const {
  if (!store) return nullptr;
  return store->readPrivateKey(thumbprint);
}

std::int32_t findSignerCertificate(const std::string& thumbprintText, SignerCertificate& found) {
  constexpr std::size_t kThumbprintTextLength = 40;
  // The length is checked before decoding, so a 39-character text gives -30005, never -801,
  // whatever its characters.
  if (thumbprintText.size() != kThumbprintTextLength) return kCertificadoNaoEncontrado;
  const auto bytes = hexDecode(thumbprintText);
  if (!bytes) return kHexInvalido;
  store::Thumbprint thumbprint{};  // a text with blanks decodes to fewer bytes: the rest stays zero
  std::copy_n(bytes->begin(), std::min(bytes->size(), thumbprint.size()), thumbprint.begin());

  for (const auto location : {store::StoreLocation::CurrentUser, store::StoreLocation::LocalMachine}) {
    auto personal = store::CertStore::open(location, "my");
    // A store that does not open ends the search at once: when the user's store fails, the
    // machine's store is never tried.
    if (!personal) return kRepositorioNaoAbre;
    auto stored = personal->findCertificate(thumbprint);
    if (!stored) continue;
    found.thumbprint = thumbprint;
    found.certificate = std::move(stored->certificate);
    found.store = std::move(personal);
    return kSucesso;
  }
  return kCertificadoNaoEncontrado;
}

}  // namespace qz
