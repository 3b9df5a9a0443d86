#pragma once
// The JSON form of quorzel verificar: the verification call, the counts, the overall verdict and one
// object per signer, each key named after the method that produced its value; each signer's
// "certificado" is the object quorzel certificado --json writes for that certificate, or null when
// the signer has no certificate.
#include <string>

#include "tools/quorzel/Verification.h"

namespace qz::cli {

std::string verificationJson(const Verification& verification);

}  // namespace qz::cli
