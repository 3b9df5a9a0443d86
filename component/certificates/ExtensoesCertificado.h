#pragma once
// Reading what a certificate says about its uses: the extension list (with basic constraints and
// the authority key identifier kept apart), key usage bits, purposes, extended key usages and the
// certificate policies with their practice-statement addresses.
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "component/certificates/RegistrosCertificado.h"
#include "component/crl/ZovX509AuthorityKeyIdentifier.h"

namespace qz {

struct ExtensoesLidas {
  std::vector<Extensao> extensoes;  // every extension but 2.5.29.19 and 2.5.29.35, in order
  std::optional<RestricaoBasica> restricaoBasica;
  std::unique_ptr<ZovX509AuthorityKeyIdentifier> identificadorAutoridade;
};

// The extensions of the certificate body, each taken as the first extension with its identifier.
ExtensoesLidas lerExtensoes(const X509* cert);

// One record per set bit of the key usage's first byte, in the order 128, 64, 32, 16, 8, 4, 2. No
// value when the certificate has no key usage extension (or it does not decode).
std::optional<std::vector<UsoChave>> lerUsosChave(const X509* cert);

// The extended key usage identifiers, in order. No value when the extension is absent or does not decode.
std::optional<std::vector<std::string>> lerUsosExtendidos(const X509* cert);

// The certificate policies, decoded on each request.
struct Politica {
  std::string oid;
  std::string cps;  // the last practice-statement address among its qualifiers; empty without one
};
// -202 without a certificate, -611 when the policies extension is absent or does not decode.
std::int32_t lerPoliticas(const X509* cert, std::vector<Politica>& politicas);

}  // namespace qz
