#include "tools/quorzel/VerificationJson.h"

#include "tools/quorzel/JsonWriter.h"

namespace qz::cli {
namespace {

void writeValue(JsonWriter& json, const FieldValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    json.value(*text);
  } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
    json.value(*number);
  } else if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) {
    json.beginArray();
    for (const auto& t : *texts) json.value(t);
    json.endArray();
  } else if (const auto* numbers = std::get_if<std::vector<std::int32_t>>(&value)) {
    json.beginArray();
    for (const auto n : *numbers) json.value(n);
    json.endArray();
  }
}

// The members of quorzel certificado --json (without --cadeia), in the same order.
void writeCertificado(JsonWriter& json, const CertificadoFields& fields) {
  json.beginObject();
  for (const std::string_view name : certificadoFieldOrder()) {
    const auto found = fields.values.find(name);
    if (found == fields.values.end()) continue;
    json.key(name);
    writeValue(json, found->second);
  }
  json.endObject();
}

void writeSigner(JsonWriter& json, const SignerVerification& s) {
  json.beginObject()
      .member("getStatusAssinatura", s.statusAssinatura)
      .member("getStatusCertificado", s.statusCertificado)
      .member("getStatusCadeia", s.statusCadeia)
      .member("getStatusCarimboTempo", s.statusCarimboTempo)
      .member("getHash", s.hash)
      .member("getNomeArquivo", s.nomeArquivo)
      .member("getDescricao", s.descricao)
      .member("getDataUTC", s.dataUTC)
      .member("getDataCalculada", s.dataCalculada)
      .member("getDataCarimboTempo", s.dataCarimboTempo)
      .member("getHashDocumentoOriginal", s.hashDocumentoOriginal);
  json.key("certificado");
  if (s.certificado) {
    writeCertificado(json, *s.certificado);
  } else {
    json.null();
  }
  json.endObject();
}

}  // namespace

std::string verificationJson(const Verification& v) {
  JsonWriter json;
  json.beginObject()
      .member(v.detached ? "verifiqueAssinaturaDetached" : "verifiqueAssinatura", v.status)
      .member("getCountAssinaturas", v.countAssinaturas)
      .member("getCountCRLs", v.countCrls)
      .member("veredito", verdictText(overallVerdict(v)));
  json.key("assinaturas").beginArray();
  for (const SignerVerification& signer : v.signers) writeSigner(json, signer);
  json.endArray().endObject();
  return json.str();
}

}  // namespace qz::cli
