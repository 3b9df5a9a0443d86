/*
 * Builds the human-readable report of a certificate through ReportWriter, as labelled rows in
 * sections: identity, holder data, key usage, policies, constraints, LCR addresses and extensions,
 * verdicts and, when requested, the chain. Small helpers turn raw values into text: empty texts,
 * 0/1 flags, status codes through statusWithMeaning, and known codes through the vocabulary
 * lookups. Every value is fetched with the throwing accessors of CertificadoFields, so each name
 * read here must have been read by readCertificadoFields.
 */
#include "tools/quorzel/CertificadoReport.h"

#include <array>
#include <cstdio>
#include <utility>

#include "platform/text/CodePage.h"
#include "tools/quorzel/CertificateVocabulary.h"
#include "tools/quorzel/ReportWriter.h"
#include "tools/quorzel/StatusCodes.h"

namespace qz::cli {
namespace {

constexpr std::string_view kNotGiven = "(não informado)";
// Extension values longer than this many bytes are shown cut, followed by an ellipsis.
constexpr std::size_t kShownExtensionBytes = 48;

std::string orNotGiven(const std::string& text) { return text.empty() ? std::string(kNotGiven) : text; }

// 1 and 0 become sim and não; any other value is treated as a status code and is shown with its
// meaning.
std::string yesNo(std::int32_t flag) { return flag == 1 ? "sim" : flag == 0 ? "não" : statusWithMeaning(flag); }

// ddmmyyyy as dd/mm/yyyy; any other text as it is.
std::string birthDateText(const std::string& text) {
  // Only exactly eight digits are reformatted: "12345678" becomes "12/34/5678", while "1234567" or
  // a text with slashes passes unchanged.
  const bool digits = text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
  return digits ? text.substr(0, 2) + "/" + text.substr(2, 2) + "/" + text.substr(4) : text;
}

// "nome (valor)" for each element, by `name`; the bare value when it has no name.
template <class NameOf>
std::string namedList(const std::vector<std::string>& values, NameOf name) {
  if (values.empty()) return "(nenhum)";
  std::string out;
  for (const auto& value : values) {
    if (!out.empty()) out += ", ";
    const std::string_view known = name(value);
    out += known.empty() ? value : std::string(known) + " (" + value + ")";
  }
  return out;
}

// The value bytes of an extension, as the component gives them (cut at the first zero byte), in hexadecimal.
std::string extensionValueText(const std::string& value) {
  // The UTF-8 text is converted back to bytes in the ANSI code page before being shown. Each byte
  // becomes two uppercase hex digits, separated by spaces, and only the first 48 bytes are shown,
  // so a 50-byte value ends with 48 pairs and " …".
  const std::string bytes = qz::text::utf8ToAnsi(value);
  if (bytes.empty()) return "(vazio)";
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < kShownExtensionBytes; ++i) {
    // Room for two hex digits plus the terminator that snprintf writes.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[i]));
    if (!out.empty()) out += ' ';
    out += hex;
  }
  if (bytes.size() > kShownExtensionBytes) out += " …";
  return out;
}

void holderData(ReportWriter& report, const CertificadoFields& f) {
  const std::array<std::pair<std::string_view, std::string_view>, 13> rows = {{
      {"CPF", "getCPF"},
      {"Data de nascimento", "getDataNascimentoTitular"},
      {"NIS", "getNIS"},
      {"RG", "getRG"},
      {"Órgão expedidor do RG", "getOrgaoExpedidor"},
      {"CEI (pessoa física)", "getCEIPF"},
      {"CEI (pessoa jurídica)", "getCEIPJ"},
      {"CNPJ", "getCNPJ"},
      {"Responsável", "getNomeResponsavel"},
      {"Título de eleitor", "getTituloEleitor"},
      {"Zona eleitoral", "getZonaEleitoral"},
      {"Seção eleitoral", "getSecaoEleitoral"},
      {"Município/UF", "getMunicipioUF"},
  }};
  // Beneath the ICP-Brasil type, the holder data the certificate carries.
  for (const auto& [label, getter] : rows) {
    // Empty values are skipped rather than shown as (não informado); only the birth date is
    // reformatted.
    const std::string& value = f.text(getter);
    if (value.empty()) continue;
    report.field(label, getter == "getDataNascimentoTitular" ? birthDateText(value) : value, 2);
  }
}

void policies(ReportWriter& report, const CertificadoFields& f) {
  const std::int32_t count = f.number("getCountPoliticas");
  // A negative count is a status code, shown instead of the list. getPoliticaOID and
  // getPoliticaCPS are then empty, because listLength clamped that same count to zero.
  if (count < 0) {
    report.field("Políticas", statusWithMeaning(count));
    return;
  }
  const auto& oids = f.texts("getPoliticaOID");
  const auto& cps = f.texts("getPoliticaCPS");
  report.field("Políticas", oids.empty() ? "(nenhuma)" : std::to_string(oids.size()));
  for (std::size_t i = 0; i < oids.size(); ++i) {
    // The statement list is indexed with a bounds check, since its length comes from a separate
    // read; a missing or empty statement is shown as having no DPC.
    const std::string statement = i < cps.size() ? cps[i] : std::string();
    report.field(oids[i], statement.empty() ? "sem declaração de práticas (DPC)" : "DPC " + statement, 2);
  }
}

void constraintsAndKeys(ReportWriter& report, const CertificadoFields& f) {
  report.field("Autoridade certificadora", yesNo(f.number("isAC")));
  // The path length is shown only when isRestricaoCaminho reports exactly 1.
  if (f.number("isRestricaoCaminho") == 1) {
    report.field("Restrição de caminho", std::to_string(f.number("getTamanhoRestricaoCaminho")));
  }
  report.field("Autoassinado", yesNo(f.number("isAutoAssinada")));
  report.field("Chave privada", f.number("existeChavePrivada") == 1 ? "disponível" : "não disponível");
  if (const auto& aki = f.text("getHashIdentificadorAutoridade"); !aki.empty()) {
    report.field("Identificador da chave da autoridade", aki);
  }
}

void crlAddressesAndExtensions(ReportWriter& report, const CertificadoFields& f) {
  const auto& urls = f.texts("getCRL");
  report.field("Endereços de LCR", urls.empty() ? "(nenhum)" : std::to_string(urls.size()));
  for (std::size_t i = 0; i < urls.size(); ++i) report.field("Endereço " + std::to_string(i + 1), urls[i], 2);

  const auto& oids = f.texts("getExtensaoOID");
  const auto& values = f.texts("getExtensaoValor");
  const auto& critical = f.numbers("getExtensaoCritica");
  report.field("Extensões", oids.empty() ? "(nenhuma)" : std::to_string(oids.size()));
  for (std::size_t i = 0; i < oids.size(); ++i) {
    // Critical flags and values are read by index with bounds checks. Only a flag of exactly 1
    // marks the extension as critical, and a missing value prints as (vazio).
    const bool isCritical = i < critical.size() && critical[i] == 1;
    report.field(oids[i] + (isCritical ? " (crítica)" : ""), extensionValueText(i < values.size() ? values[i] : ""), 2);
  }
}

void verdicts(ReportWriter& report, const CertificadoFields& f, const CertificadoRequest& request) {
  if (request.verificationDate) report.field("Data de verificação", *request.verificationDate);
  const std::int32_t validity = f.number("verificarValidade");
  // Each check passes a meaning to statusWithMeaning only for its success value; other values are
  // passed with an empty meaning.
  report.field("Verificação da validade", statusWithMeaning(validity, validity == 1 ? "dentro da validade" : ""));
  // baixarCRL is read only when it was requested; otherwise it was never stored and f.number would
  // throw.
  if (request.downloadCrl) {
    const std::int32_t download = f.number("baixarCRL");
    report.field("Download da LCR", statusWithMeaning(download, download == 1 ? "LCR baixada e instalada" : ""));
  }
  const std::int32_t present = f.number("existeCRL");
  report.field("LCR do emissor", statusWithMeaning(present, present == 1 ? "instalada e em vigor" : ""));

  const std::int32_t revocation = f.number("verificarCRL");
  std::string revocationMeaning;
  if (revocation == 1) revocationMeaning = "não revogado";
  report.field("Revogação", statusWithMeaning(revocation, revocationMeaning));
  // The revocation date and reason are shown only when non-empty; a reason with a known name is
  // shown as "name (code)".
  if (const auto& date = f.text("getDataRevogacao"); !date.empty()) report.field("Revogado em", date, 2);
  if (const auto& reason = f.text("getMotivoRevogacao"); !reason.empty()) {
    const std::string_view name = revocationReasonName(reason);
    report.field("Motivo", name.empty() ? reason : std::string(name) + " (" + reason + ")", 2);
  }
  const std::int32_t overall = f.number("status");
  report.field("Situação", statusWithMeaning(overall, overall == 1 ? "válido e não revogado" : ""));
}

void chain(ReportWriter& report, const CertificadoFields& f, const std::map<std::string, std::string>& names) {
  const std::int32_t result = f.number("verificarCadeiaCertificacao");
  // A negative result is a status code; zero or more is a set of error bits, decoded by
  // chainErrorText.
  report.field("Cadeia de certificação", result < 0 ? statusWithMeaning(result) : chainErrorText(result));
  for (std::size_t i = 0; i < f.chain.size(); ++i) {
    const ChainElement& element = f.chain[i];
    std::string hash = orNotGiven(element.hash);
    // A holder name from chainNames is appended only when the lookup found a non-empty one;
    // elements with no hash show (não informado).
    if (const auto named = names.find(element.hash); named != names.end() && !named->second.empty()) {
      hash += " (" + named->second + ")";
    }
    report.field("Elemento " + std::to_string(i + 1), hash, 2);
    report.field("Informações", chainInfoText(element.status), 3);
    report.field("Erros", chainErrorText(element.error), 3);
  }
}

}  // namespace

std::string certificadoReport(const CertificadoFields& f, const CertificadoRequest& request,
                              const std::map<std::string, std::string>& chainNames) {
  const std::string& holder = f.text("getAssuntoCN");
  // The title uses the holder name and falls back to the thumbprint when the certificate has no
  // CN.
  ReportWriter report("Certificado: " + (holder.empty() ? f.text("getIdCertificado") : holder));
  report.field("Titular", orNotGiven(holder));
  report.field("Assunto", orNotGiven(summaryOnOneLine(f.text("getAssunto"))));
  report.field("Emissor", orNotGiven(f.text("getEmissorCN")));
  report.field("Nome do emissor", orNotGiven(summaryOnOneLine(f.text("getEmissor"))));
  report.field("Validade", "Válido de " + orNotGiven(f.text("getDataInicio")) + " até " +
                               orNotGiven(f.text("getDataTermino")));
  report.field("Número de série", orNotGiven(f.text("getNumeroSerial")));
  report.field("Impressão digital (SHA-1)", orNotGiven(f.text("getIdCertificado")));
  // getRFC822Name is preferred and the subject's E field is the fallback; no row appears when both
  // are empty.
  const std::string& email = f.text("getRFC822Name").empty() ? f.text("getAssuntoE") : f.text("getRFC822Name");
  if (!email.empty()) report.field("E-mail", email);

  report.field("Tipo ICP-Brasil", icpBrasilTypeText(f.number("getTipoICPBrasil")));
  holderData(report, f);

  report.field("Uso da chave", namedList(f.texts("getUsoChaves"), keyUsageName));
  report.field("Uso estendido da chave", namedList(f.texts("getUsoExtendidoChaves"), extendedKeyUsageName));
  report.field("Finalidades", namedList(f.texts("getFinalidades"), extendedKeyUsageName));
  policies(report, f);
  constraintsAndKeys(report, f);
  crlAddressesAndExtensions(report, f);
  verdicts(report, f, request);
  // The chain section is added only with buildChain, the only case in which
  // verificarCadeiaCertificacao was stored.
  if (request.buildChain) chain(report, f, chainNames);
  return report.str();
}

}  // namespace qz::cli
