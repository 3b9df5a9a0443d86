#pragma once
// quorzel extrair ARQ SAIDA [--verificar] [--sobrescrever] and quorzel extrair ARQ --abrir
// [--verificar]: writes the document signed in an attached file to SAIDA, or to a new temporary
// folder and opens it with its associated program, through the component's Verificador class.
#include <span>
#include <string>
#include <string_view>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

int runExtrairCommand(std::span<const std::string> args, CommandContext& context);

extern const std::string_view kExtrairSynopsis;
extern const std::string_view kExtrairSummary;

}  // namespace qz::cli
