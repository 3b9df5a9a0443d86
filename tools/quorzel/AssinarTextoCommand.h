#pragma once
// quorzel assinar-texto: the signature of a text, printed as hex or base64 text.
#include <span>
#include <string>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runAssinarTextoCommand(std::span<const std::string> args, CommandContext& context);

}  // namespace qz::cli
