#pragma once
// quorzel assinar: a first signature of a file through the component's Assinador.
#include <span>
#include <string>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runAssinarCommand(std::span<const std::string> args, CommandContext& context);

}  // namespace qz::cli
