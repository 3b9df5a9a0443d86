#pragma once
// quorzel verificar ARQ [--original ARQ] [--json]: verifies a signed file (attached, or detached
// against its original document) through the component's Verificador class and reports every
// signer's verdicts and the overall verdict.
#include <span>
#include <string>
#include <string_view>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runVerificarCommand(std::span<const std::string> args, CommandContext& context);

extern const std::string_view kVerificarSummary;

}  // namespace qz::cli
