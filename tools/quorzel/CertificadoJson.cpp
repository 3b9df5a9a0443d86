/*
 * Turns CertificadoFields into one JSON object by walking certificadoFieldOrder and writing each
 * value that was read under its method name. The object goes either into a fresh JsonWriter or
 * into one already building a larger document.
 */
#include "tools/quorzel/CertificadoJson.h"

#include "tools/quorzel/JsonWriter.h"

namespace qz::cli {
namespace {

// Texts and integers become scalars; the two list kinds become arrays of their elements.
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

}  // namespace

std::string certificadoJson(const CertificadoFields& fields, bool withChain) {
  JsonWriter json;
  writeCertificadoObject(json, fields, withChain);
  return json.str();
}

void writeCertificadoObject(JsonWriter& json, const CertificadoFields& fields, bool withChain) {
  json.beginObject();
  for (const std::string_view name : certificadoFieldOrder()) {
    const auto found = fields.values.find(name);
    // Names with no value, such as operations that were not requested, are left out rather than
    // written as null.
    if (found != fields.values.end()) {
      json.key(name);
      writeValue(json, found->second);
    }
    // The "cadeia" array follows "verificarCadeiaCertificacao" and is written whenever the chain
    // was requested, even if it has no elements.
    if (name == "verificarCadeiaCertificacao" && withChain) {
      json.key("cadeia").beginArray();
      for (const ChainElement& element : fields.chain) {
        json.beginObject()
            .member("getHashCadeiaCertificacao", element.hash)
            .member("getStatusCadeiaCertificacao", element.status)
            .member("getErrorCadeiaCertificacao", element.error)
            .endObject();
      }
      json.endArray();
    }
  }
  json.endObject();
}

}  // namespace qz::cli
