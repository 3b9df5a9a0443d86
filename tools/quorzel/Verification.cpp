/*
 * Drives one verification through IVerificador and copies everything it reports into a
 * Verification. That covers the overall status, the counts and, for each signer, four verdict
 * codes, seven texts and the certificate's fields when there is a certificate. Every component
 * call goes through check, so the first failing HRESULT aborts the whole read with
 * VerificadorMethodFailure and no partial Verification is returned. overallVerdict and verdictText
 * then reduce the result to one of three verdicts.
 */
#include "tools/quorzel/Verification.h"

#include <algorithm>

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

namespace qz::cli {
namespace {

using qz::com::Bstr;
using qz::com::ComPtr;

void check(std::string_view method, HRESULT h) {
  if (FAILED(h)) throw VerificadorMethodFailure{method, h};
}

using NumberAt = HRESULT (IVerificador::*)(std::int32_t, std::int32_t*);
using TextAt = HRESULT (IVerificador::*)(std::int32_t, BSTR*);

// The getters that take a signer index share this call-and-check shape. Each is passed as a member
// pointer, along with the name the failure message uses.
std::int32_t numberAt(IVerificador& v, std::string_view name, NumberAt method, std::int32_t index) {
  std::int32_t value = 0;
  check(name, (v.*method)(index, &value));
  return value;
}

std::string textAt(IVerificador& v, std::string_view name, TextAt method, std::int32_t index) {
  Bstr text;
  check(name, (v.*method)(index, text.out()));
  return text.utf8();
}

SignerVerification readSigner(IVerificador& v, std::int32_t i) {
  SignerVerification s;
  s.statusAssinatura = numberAt(v, "getStatusAssinatura", &IVerificador::getStatusAssinatura, i);
  s.statusCertificado = numberAt(v, "getStatusCertificado", &IVerificador::getStatusCertificado, i);
  s.statusCadeia = numberAt(v, "getStatusCadeia", &IVerificador::getStatusCadeia, i);
  s.statusCarimboTempo = numberAt(v, "getStatusCarimboTempo", &IVerificador::getStatusCarimboTempo, i);
  s.hash = textAt(v, "getHash", &IVerificador::getHash, i);
  s.nomeArquivo = textAt(v, "getNomeArquivo", &IVerificador::getNomeArquivo, i);
  s.descricao = textAt(v, "getDescricao", &IVerificador::getDescricao, i);
  s.dataUTC = textAt(v, "getDataUTC", &IVerificador::getDataUTC, i);
  s.dataCalculada = textAt(v, "getDataCalculada", &IVerificador::getDataCalculada, i);
  s.dataCarimboTempo = textAt(v, "getDataCarimboTempo", &IVerificador::getDataCarimboTempo, i);
  s.hashDocumentoOriginal = textAt(v, "getHashDocumentoOriginal", &IVerificador::getHashDocumentoOriginal, i);
  // The certificate is requested only for a signer with a non-empty hash. A null certificate
  // leaves s.certificado at its default.
  if (!s.hash.empty()) {
    ComPtr<ICertificado> certificado;
    check("getCertificado", v.getCertificado(i, certificado.out()));
    if (certificado) s.certificado = readCertificadoFields(*certificado.get(), CertificadoRequest{});
  }
  return s;
}

}  // namespace

Verification verifySignedFile(IVerificador& v, const std::string& file, const std::optional<std::string>& original) {
  Verification result;
  result.detached = original.has_value();
  const Bstr signedFile = Bstr::fromUtf8(file);
  if (original) {
    const Bstr originalFile = Bstr::fromUtf8(*original);
    check("verifiqueAssinaturaDetached",
          v.verifiqueAssinaturaDetached(signedFile.get(), originalFile.get(), &result.status));
  } else {
    check("verifiqueAssinatura", v.verifiqueAssinatura(signedFile.get(), &result.status));
  }
  check("getCountAssinaturas", v.getCountAssinaturas(&result.countAssinaturas));
  check("getCountCRLs", v.getCountCRLs(&result.countCrls));
  // The loop runs countAssinaturas times from index 0, so a count of zero or less leaves signers
  // empty.
  for (std::int32_t i = 0; i < result.countAssinaturas; ++i) result.signers.push_back(readSigner(v, i));
  return result;
}

Verdict overallVerdict(const Verification& verification) {
  // The order of the checks matters: no signers yields Unsigned even when status is not 1. One
  // signer with verdicts 1, 1 and chain 0 but status -30007 gives Invalid. Status 1 with one
  // signer whose chain verdict is -2 also gives Invalid.
  if (verification.signers.empty()) return Verdict::Unsigned;
  if (verification.status != 1) return Verdict::Invalid;
  const bool everyOneValid = std::all_of(verification.signers.begin(), verification.signers.end(), [](const auto& s) {
    return s.statusAssinatura == 1 && s.statusCertificado == 1 && s.statusCadeia == 0;
  });
  return everyOneValid ? Verdict::Valid : Verdict::Invalid;
}

std::string_view verdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Valid:
      return "Assinatura válida";
    case Verdict::Invalid:
      return "Assinatura inválida";
    case Verdict::Unsigned:
      break;
  }
  return "Não assinado";
}

}  // namespace qz::cli
