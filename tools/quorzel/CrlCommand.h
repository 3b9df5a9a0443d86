#pragma once
// quorzel crl ARQ [--json]: every field of a revocation list, read through the component's CRL class.
#include <span>
#include <string>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runCrlCommand(std::span<const std::string> args, CommandContext& context);

}  // namespace qz::cli
