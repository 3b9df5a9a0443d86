#pragma once
// What quorzel verificar reads from a Verificador after one verification call: the call's status,
// the counts, and per signer every getter that takes the signer's index, with the fields of the
// signer's certificate as the Certificado handed out by getCertificado gives them. Also the overall
// verdict drawn from all of it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "component/verification/IVerificador.h"
#include "tools/quorzel/CertificadoFields.h"

namespace qz::cli {

// A Verificador method that failed through its HRESULT: the component broke its own contract.
struct VerificadorMethodFailure {
  std::string_view method;
  HRESULT result;
};

struct SignerVerification {
  std::int32_t statusAssinatura = 0;
  std::int32_t statusCertificado = 0;
  std::int32_t statusCadeia = 0;
  std::int32_t statusCarimboTempo = 0;
  std::string hash;                   // getHash
  std::string nomeArquivo;            // getNomeArquivo
  std::string descricao;              // getDescricao
  std::string dataUTC;                // getDataUTC
  std::string dataCalculada;          // getDataCalculada
  std::string dataCarimboTempo;       // getDataCarimboTempo
  std::string hashDocumentoOriginal;  // getHashDocumentoOriginal
  // The signer's certificate (getCertificado); absent when the signer has none (getHash empty) or no
  // object was handed out.
  std::optional<CertificadoFields> certificado;
};

struct Verification {
  bool detached = false;    // verifiqueAssinaturaDetached rather than verifiqueAssinatura
  std::int32_t status = 0;  // the verification call's result
  std::int32_t countAssinaturas = 0;
  std::int32_t countCrls = 0;
  std::vector<SignerVerification> signers;  // one per getCountAssinaturas
};

// The signed file `file` (and, for a detached signature, `original`), both absolute paths, verified by
// `verificador` and read back. Throws VerificadorMethodFailure, or CertificadoMethodFailure from the
// handed-out certificates.
Verification verifySignedFile(IVerificador& verificador, const std::string& file,
                              const std::optional<std::string>& original);

enum class Verdict { Valid, Invalid, Unsigned };

// Valid when the call answered 1, there is at least one signer and every signer has signature 1,
// certificate 1 and chain 0; Unsigned when there is no signer; Invalid otherwise.
Verdict overallVerdict(const Verification& verification);

// "Assinatura válida", "Assinatura inválida", "Não assinado".
std::string_view verdictText(Verdict verdict);

}  // namespace qz::cli
