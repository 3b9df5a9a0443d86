#pragma once
// quorzel hash: the SHA-1 of a file (hashDoArquivo).
#include <span>
#include <string>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runHashCommand(std::span<const std::string> args, CommandContext& context);

}  // namespace qz::cli
