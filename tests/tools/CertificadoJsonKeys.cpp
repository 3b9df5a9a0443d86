/*
 * Holds the ordered list of plain top-level key names that certificate JSON output carries, plus a
 * regex scan that pulls key names out of a JSON text. A key counts as top-level only when its line
 * starts with exactly two blanks followed by a quote. The scan therefore depends on two-blank
 * indentation: deeper keys have more leading blanks and never match.
 */
#include "CertificadoJsonKeys.h"

#include <regex>

namespace qz::test {

// The top-level keys of `certificado --json`, in slot order, without the options.
const std::vector<std::string> kPlainKeys = {
    "getDataTermino", "getIdCertificado", "getAssunto", "getAssuntoCN", "getAssuntoO", "getAssuntoOU",
    "getAssuntoL", "getAssuntoS", "getAssuntoC", "getAssuntoE", "getEmissor", "getEmissorCN", "getEmissorO",
    "getEmissorOU", "getEmissorL", "getEmissorS", "getEmissorC", "getEmissorE", "getNumeroSerial", "getDataInicio",
    "existeCRL", "verificarCRL", "verificarValidade", "status", "getCountCRL", "getCountUsoChaves",
    "getCountFinalidades", "getCountExtensoes", "getCRL", "getUsoChaves", "getFinalidades", "getExtensaoValor",
    "getExtensaoOID", "getExtensaoCritica", "getCountCertificadosCadeia", "existeChavePrivada", "getCPF", "getRG",
    "getDataNascimentoTitular", "getNIS", "getOrgaoExpedidor", "getCEIPF", "getCEIPJ", "getCNPJ",
    "getNomeResponsavel", "getTituloEleitor", "getZonaEleitoral", "getSecaoEleitoral", "getMunicipioUF",
    "getCountPoliticas", "getPoliticaOID", "getPoliticaCPS", "getRFC822Name", "getUsoExtendidoChaves",
    "getCountUsoExtendidoChaves", "isAC", "isRestricaoCaminho", "getTamanhoRestricaoCaminho", "getTipoICPBrasil",
    "getHashIdentificadorAutoridade", "getCountAssuntoOU", "getMultiplosAssuntoOU", "getCountEmissorOU",
    "getMultiplosEmissorOU", "getMotivoRevogacao", "getDataRevogacao", "isAutoAssinada"};

// The keys of the top-level object, in order.
std::vector<std::string> topLevelKeys(const std::string& json) {
  std::vector<std::string> keys;
  // The multiline flag lets ^ match after every newline. The name must be letters or digits only,
  // so a key holding an underscore or dash is not returned. For example, a line of two blanks then
  // "isAC": true yields isAC, while a line indented by four blanks yields nothing.
  const std::regex key("^  \"([A-Za-z0-9]+)\": ", std::regex::multiline);
  for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it) {
    keys.push_back((*it)[1].str());
  }
  return keys;
}

}  // namespace qz::test
