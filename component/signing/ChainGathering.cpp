/*
 * Collects, for a signer certificate, the certificates of its chain built over the system stores
 * at the present moment and the revocation lists found for their issuers, as the two capped lists
 * of a CadeiaColhida that Signer later places into the message.
 */
#include "component/signing/ChainGathering.h"

#include <ctime>

#include "component/certificates/RevogacaoEmissor.h"
#include "platform/crypt/ChainEngine.h"

namespace qz {

std::int32_t colherCadeia(const X509* certificado, std::size_t limite, CadeiaColhida& colhida) {
  constexpr std::int32_t kFalhaCadeia = -709;
  colhida = {};
  if (certificado == nullptr) return kFalhaCadeia;
  const auto cadeia = crypt::ChainEngine::fromSystemStores().build(certificado, std::time(nullptr));
  if (!cadeia || cadeia->elements.empty()) return kFalhaCadeia;
  for (const auto& elemento : cadeia->elements) {
    if (elemento.certificate && colhida.certificados.size() < limite) {
      // Takes a reference for the new handle so the certificate outlives the chain it came from.
      X509_up_ref(elemento.certificate.get());
      colhida.certificados.emplace_back(elemento.certificate.get());
    }
    crypt::X509CrlPtr lista;
    if (elemento.certificate && revogacao::localizarCrlDoEmissor(elemento.certificate.get(), lista) == 1 && lista &&
        colhida.listas.size() < limite) {
      colhida.listas.push_back(std::move(lista));
    }
  }
  return 1;
}

}  // namespace qz
