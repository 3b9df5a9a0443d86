#pragma once
// The JSON form of quorzel certificado: one object whose keys are the names of the methods that
// produced each value, in slot order; the indexed getters as arrays; with the chain built,
// "cadeia" after "verificarCadeiaCertificacao", one object per element.
#include <string>

#include "tools/quorzel/CertificadoFields.h"

namespace qz::cli {

class JsonWriter;

std::string certificadoJson(const CertificadoFields& fields, bool withChain);
// The same object written into a document being built (a signer's "certificado" in verificar --json).
void writeCertificadoObject(JsonWriter& json, const CertificadoFields& fields, bool withChain);

}  // namespace qz::cli
