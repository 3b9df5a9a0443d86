#pragma once
// The four verdicts the verifier gives each signer, each as its number followed by its meaning in
// Portuguese: the signature, the signer's certificate, the certification chain and the timestamp.
#include <cstdint>
#include <string>

namespace qz::cli {

// getStatusAssinatura: "1 (a assinatura confere com o conteúdo)", "-30011 (...)".
std::string signatureVerdictText(std::int32_t code);
// getStatusCertificado.
std::string certificateVerdictText(std::int32_t code);
// getStatusCadeia: 0, the chain error bits named one by one, or a negative code of chain building.
std::string chainVerdictText(std::int32_t code);
// getStatusCarimboTempo.
std::string timestampVerdictText(std::int32_t code);

}  // namespace qz::cli
