#pragma once
// quorzel repositorio: the certificate stores through the Repositorio class (listar, adicionar,
// importar, exportar, cartao), and importar-pfx, which installs a certificate with its key.
#include <span>
#include <string>
#include <string_view>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

extern const std::string_view kRepositorioSummary;

int runRepositorioCommand(std::span<const std::string> args, CommandContext& context);

}  // namespace qz::cli
