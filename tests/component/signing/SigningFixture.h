#pragma once
// What the signing tests share: putting a certificate and its key into the private personal stores,
// verifying a message with OpenSSL's own CMS_verify, and reading its parts with OpenSSL's CMS and
// ASN.1 API (never with the component's own readers).
#include <openssl/cms.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"
#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"

namespace qz::testsigning {

using testpki::Bytes;

// Adds the certificate to the `my` store of `location` and, when it has one, its private key.
void instalarNoMy(const testpki::Cert& cert, store::StoreLocation location = store::StoreLocation::CurrentUser,
                  bool comChave = true);
// Adds the hierarchy's intermediate to the user's `ca` and its root to the user's `root`.
void instalarCadeia(const testpki::IcpHierarchy& h);
// Adds a revocation list to the user's `ca`.
void instalarCrl(const testpki::Crl& crl);

crypt::CmsContentInfoPtr decodificarCms(const Bytes& der);

// CMS_verify of every signer against the hierarchy's root (any purpose); `conteudoDestacado` for a
// detached message. The OpenSSL error text on failure, empty on success.
std::string verificarCms(const Bytes& der, const testpki::IcpHierarchy& h,
                         const std::optional<Bytes>& conteudoDestacado = std::nullopt);

// One signer's authenticated attributes, read with OpenSSL's API.
struct AtributosLidos {
  std::vector<std::string> oids;                 // dotted, in encoded order
  std::optional<Bytes> nomeDocumento;            // OCTET STRING content of 1.3.6.1.4.1.311.88.2.1
  std::optional<Bytes> descricao;                // of 1.3.6.1.4.1.311.88.2.2
  std::optional<std::string> dataHoraUtc;        // UTCTime text of 1.2.840.113549.1.9.5
  int tipoDataHora = -1;                         // ASN.1 type of the signing time value
  std::optional<Bytes> resumo;                   // message digest
  std::optional<std::string> tipoConteudo;       // dotted content type
  int valoresPorAtributo = 1;                    // the largest value count seen
  int naoAutenticados = 0;                       // count of unauthenticated attributes
};
AtributosLidos lerAtributos(const Bytes& der, int signer);

// The DER of each SignerInfo, certificate and revocation list of a message, and its SignedData version.
struct PartesMensagem {
  int versao = -1;
  Bytes algoritmosResumo;              // the digestAlgorithms SET, whole
  bool temConteudo = false;
  Bytes conteudo;
  std::vector<Bytes> signerInfos;
  std::vector<Bytes> certificados;
  std::vector<Bytes> listas;
};
PartesMensagem partes(const Bytes& der);

// Issuer name DER and serial number (hex of its value) of SignerInfo `signer`'s identifier.
std::pair<Bytes, std::string> identificadorSigner(const Bytes& der, int signer);
std::string serialHex(const ASN1_INTEGER* serial);
std::string serialHex(const testpki::Cert& cert);

Bytes lerArquivo(const std::string& path);

}  // namespace qz::testsigning
