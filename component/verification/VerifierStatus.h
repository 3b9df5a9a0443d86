#pragma once
// What the verifier keeps about one signer of the last verified message.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qz {

class CarimboTempo;

struct VerifierStatus {
  std::string hash;                      // thumbprint of the signer certificate
  std::int32_t statusAssinatura = -2;    // signature verdict
  std::int32_t statusCertificado = -2;   // certificate verdict (-2: never evaluated)
  std::int32_t statusCadeia = -2;        // chain verdict (-2: never evaluated)
  std::vector<std::uint8_t> arquivo;     // the signed content, for the first signer only
  std::string nomeArquivo;               // document-name attribute
  std::string descricao;                 // description attribute
  std::string dataUTC;                   // signing time, UTC, dd/MM/yyyy HH:mm:ss
  std::string dataCalculada;             // the same instant in local time
  std::string hashDocumentoOriginal;     // SHA-1 of the content (attached messages)
  std::shared_ptr<CarimboTempo> carimbo; // the signer's timestamp, shared with Carimbo objects
  std::int32_t temCarimbo = 0;
};

}  // namespace qz
