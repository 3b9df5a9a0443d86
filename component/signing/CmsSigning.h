#pragma once
// One signer's SignedData made with OpenSSL: SHA-1, signer identified by issuer and serial number,
// authenticated attributes content type, message digest and those given, nothing else (no
// capabilities, no second signing time), and neither certificates nor revocation lists: those are
// placed by the caller, in its own order (SignedDataSplice).
#include <cstdint>
#include <span>
#include <vector>

#include "component/signing/SignedAttributes.h"
#include "platform/crypt/OpenSslHandles.h"

namespace qz {

struct PedidoAssinaturaCms {
  std::span<const std::uint8_t> conteudo;
  bool destacada = false;                    // no encapsulated content
  const X509* certificado = nullptr;
  EVP_PKEY* chave = nullptr;
  const AtributosCodificados* atributos = nullptr;
  const ASN1_OBJECT* tipoConteudo = nullptr;  // eContentType; null: id-data
};

// The DER ContentInfo in `der`. 1; -30006 when the key is missing or does not belong to the
// certificate; -30007 for any other failure.
std::int32_t assinarCms(const PedidoAssinaturaCms& pedido, std::vector<std::uint8_t>& der);

}  // namespace qz
