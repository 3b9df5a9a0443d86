#pragma once
// quorzel coassinar: one more signer for a signature file through the component's Assinador.
#include <span>
#include <string>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runCoassinarCommand(std::span<const std::string> args, CommandContext& context);

}  // namespace qz::cli
