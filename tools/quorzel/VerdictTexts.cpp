/*
 * Gives each of the verifier's four per-signer verdict codes a text. Codes whose meaning is
 * sharper for that verdict get their own wording, and every other code falls back to
 * statusWithMeaning's table or to the bare number. The same code reads differently per verdict:
 * -30011 names an altered document for the signature, but a mismatched imprint for the timestamp.
 */
#include "tools/quorzel/VerdictTexts.h"

#include "tools/quorzel/CertificateVocabulary.h"
#include "tools/quorzel/StatusCodes.h"

namespace qz::cli {
namespace {

// These are the per-signer values for a verdict the verifier did not reach (-2) and for no record
// at the asked position (-30018).
constexpr std::int32_t kNaoAvaliado = -2;
constexpr std::int32_t kSemRegistro = -30018;

}  // namespace

std::string signatureVerdictText(std::int32_t code) {
  switch (code) {
    case 1:
      return statusWithMeaning(code, "a assinatura confere com o conteúdo");
    case -30029:
      return statusWithMeaning(code, "o valor da assinatura não confere");
    case -30011:
      return statusWithMeaning(code, "o conteúdo não confere com o resumo assinado: o documento foi alterado");
    case -30007:
      return statusWithMeaning(code,
                               "a assinatura não pôde ser verificada (certificado do signatário ausente, algoritmo "
                               "não suportado ou signatário malformado)");
    case kSemRegistro:
      return statusWithMeaning(code, "nenhuma assinatura nessa posição");
    default:
      return statusWithMeaning(code);
  }
}

std::string certificateVerdictText(std::int32_t code) {
  switch (code) {
    case 1:
      return statusWithMeaning(code, "válido e não revogado");
    case kNaoAvaliado:
      return statusWithMeaning(code, "não avaliado: o signatário não chegou à verificação do certificado");
    case -705:
      return statusWithMeaning(code, "nenhuma LCR do emissor foi encontrada");
    case kSemRegistro:
      return statusWithMeaning(code, "nenhuma assinatura nessa posição");
    default:
      return statusWithMeaning(code);
  }
}

std::string chainVerdictText(std::int32_t code) {
  // Non-negative codes, 0 included, are sets of chain error bits and go to chainErrorText. Only
  // negative codes reach the status table.
  if (code >= 0) return chainErrorText(code);
  switch (code) {
    case kNaoAvaliado:
      return statusWithMeaning(code, "não avaliada: o signatário não chegou à verificação do certificado");
    case kSemRegistro:
      return statusWithMeaning(code, "nenhuma assinatura nessa posição");
    default:
      return statusWithMeaning(code);
  }
}

std::string timestampVerdictText(std::int32_t code) {
  switch (code) {
    case 1:
      return statusWithMeaning(code, "carimbo do tempo lido; sua impressão confere com a assinatura");
    case -30011:
      return statusWithMeaning(code, "a impressão do carimbo do tempo não confere com a assinatura");
    case -30007:
      return statusWithMeaning(code, "o carimbo do tempo não pode ser decodificado ou não traz certificado");
    case -30029:
      return statusWithMeaning(code, "a assinatura do carimbo do tempo não confere");
    case kSemRegistro:
      // For the timestamp verdict, -30018 means the signer carries no timestamp rather than that
      // the signer is missing.
      return statusWithMeaning(code, "nenhum carimbo do tempo");
    default:
      return statusWithMeaning(code);
  }
}

}  // namespace qz::cli
