#pragma once
// The human-readable form of quorzel certificado, in the order of a certificate-details pane:
// holder, issuer, validity, serial and thumbprint, the ICP-Brasil holder data present, usages,
// policies, constraints, extensions, then the verdicts with every code named.
#include <map>
#include <string>

#include "tools/quorzel/CertificadoFields.h"

namespace qz::cli {

// `chainNames` gives, by thumbprint, the holder name of chain elements that could be looked up.
std::string certificadoReport(const CertificadoFields& fields, const CertificadoRequest& request,
                              const std::map<std::string, std::string>& chainNames);

}  // namespace qz::cli
