#pragma once
// The JSON form of quorzel certificado: one object whose keys are the names of the methods that
// produced each value, in slot order; the indexed getters as arrays; with the chain built,
// "cadeia" after "verificarCadeiaCertificacao", one object per element.
#include <string>

#include "tools/quorzel/CertificadoFields.h"

namespace qz::cli {

std::string certificadoJson(const CertificadoFields& fields, bool withChain);

}  // namespace qz::cli
