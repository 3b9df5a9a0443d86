#pragma once
// The human-readable form of quorzel verificar: the verification call and the counts, then one
// section per signer (holder, CPF or CNPJ, signing time, the four verdicts with their meanings, the
// timestamp, the document's name and description), then the overall verdict.
#include <string>

#include "tools/quorzel/Verification.h"

namespace qz::cli {

// `file` and `original` are the names as shown to the user; `original` is empty for an attached file.
std::string verificationReport(const Verification& verification, const std::string& file, const std::string& original);

}  // namespace qz::cli
