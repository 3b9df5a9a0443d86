/*
 * Builds the plain-text report. A header ReportWriter holds the signed file, the original (only
 * for a detached call), the call's status and the two counts. Then comes one section per signer,
 * built by signerSection, and finally the overall verdict line. Most empty values read from the
 * Verificador are printed as a placeholder rather than left blank. The timestamp date, the
 * document summary, the CNPJ and the responsible person's CPF are printed only when they are set.
 */
#include "tools/quorzel/VerificationReport.h"

#include "tools/quorzel/CertificateVocabulary.h"
#include "tools/quorzel/ReportWriter.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/VerdictTexts.h"

namespace qz::cli {
namespace {

constexpr std::string_view kNotGiven = "(não informado)";

std::string orNotGiven(const std::string& text) { return text.empty() ? std::string(kNotGiven) : text; }

// Only status 1 gets a meaning appended. Any other status is handed to statusWithMeaning with an
// empty meaning.
std::string callText(std::int32_t status) {
  return statusWithMeaning(status, status == 1 ? "mensagem decodificada, todos os signatários verificados" : "");
}

// The holder lines come from the certificate's fields, looked up by getter name. With no
// certificate, a single line says it was not found and the other holder lines are skipped.
void holder(ReportWriter& report, const SignerVerification& s) {
  if (!s.certificado) {
    report.field("Signatário", "(certificado do signatário não encontrado)");
    return;
  }
  const CertificadoFields& c = *s.certificado;
  report.field("Signatário", orNotGiven(c.text("getAssuntoCN")));
  const std::string& cnpj = c.text("getCNPJ");
  const std::string& cpf = c.text("getCPF");
  // A CNPJ marks a company certificate: the CNPJ is shown, and any CPF is labelled as the
  // responsible person's. Without a CNPJ the CPF line is always printed, with the placeholder when
  // it is empty.
  if (!cnpj.empty()) {
    report.field("CNPJ", cnpj);
    if (!cpf.empty()) report.field("CPF do responsável", cpf);
  } else {
    report.field("CPF", orNotGiven(cpf));
  }
  report.field("Emissor", orNotGiven(c.text("getEmissorCN")));
  report.field("Validade do certificado",
               "de " + orNotGiven(c.text("getDataInicio")) + " até " + orNotGiven(c.text("getDataTermino")));
  report.field("Tipo ICP-Brasil", icpBrasilTypeText(c.number("getTipoICPBrasil")));
}

std::string signerSection(const SignerVerification& s, std::size_t index) {
  // Sections are numbered from 1, so the signer at index 0 is titled "Assinatura 1".
  ReportWriter report("Assinatura " + std::to_string(index + 1));
  holder(report, s);
  report.field("Impressão digital (SHA-1)", orNotGiven(s.hash));
  report.field("Data da assinatura (UTC)", s.dataUTC.empty() ? "(não informada)" : s.dataUTC);
  report.field("Data da assinatura (hora local)", s.dataCalculada.empty() ? "(não informada)" : s.dataCalculada);
  report.field("Assinatura", signatureVerdictText(s.statusAssinatura));
  report.field("Certificado", certificateVerdictText(s.statusCertificado));
  report.field("Cadeia de certificação", chainVerdictText(s.statusCadeia));
  report.field("Carimbo do tempo", timestampVerdictText(s.statusCarimboTempo));
  if (!s.dataCarimboTempo.empty()) report.field("Data do carimbo do tempo", s.dataCarimboTempo, 2);
  report.field("Nome do documento", orNotGiven(s.nomeArquivo));
  report.field("Descrição", s.descricao.empty() ? "(não informada)" : s.descricao);
  if (!s.hashDocumentoOriginal.empty()) report.field("Resumo do documento (SHA-1)", s.hashDocumentoOriginal);
  return report.str();
}

}  // namespace

std::string verificationReport(const Verification& v, const std::string& file, const std::string& original) {
  ReportWriter head("Arquivo assinado: " + file);
  if (v.detached) head.field("Documento original", original);
  head.field(v.detached ? "Verificação (destacada)" : "Verificação", callText(v.status));
  head.field("Assinaturas", std::to_string(v.countAssinaturas));
  head.field("LCRs na mensagem", std::to_string(v.countCrls));
  std::string out = head.str();
  for (std::size_t i = 0; i < v.signers.size(); ++i) out += "\n" + signerSection(v.signers[i], i);
  out += "\nVeredito: " + std::string(verdictText(overallVerdict(v))) + "\n";
  return out;
}

}  // namespace qz::cli
