/*
 * Runs the hash subcommand. It requires exactly one non-empty ARQ, resolves it with
 * caminhoParaComponente, creates an assinador with criarAssinador and prints the text
 * hashDoArquivo returns. Those helpers report their own errors, so the command only maps an
 * unusable path to status 1 and an uncreated object to status 3.
 */
#include "tools/quorzel/HashCommand.h"

#include <ostream>

#include "platform/com/Bstr.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/AssinadorCli.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

using qz::com::Bstr;

int runHashCommand(std::span<const std::string> args, CommandContext& context) {
  const ParsedArguments parsed = parseArguments(args, {.flags = {}, .valueOptions = {}});
  if (parsed.help) {
    context.out << subcommandUsage(*findSubcommand("hash"));
    return kExitOk;
  }
  if (parsed.positional.size() != 1 || parsed.positional.front().empty()) throw UsageError("indique um único arquivo (ARQ)");
  const auto arq = caminhoParaComponente("hash", parsed.positional.front(), context);
  if (!arq) return kExitNegative;
  auto assinador = criarAssinador("hash", context);
  if (!assinador) return kExitUnreachable;
  const Bstr caminho = Bstr::fromUtf8(*arq);
  Bstr resumo;
  if (const HRESULT h = assinador->hashDoArquivo(caminho.get(), resumo.out()); FAILED(h)) {
    context.err << "quorzel hash: o componente falhou no método hashDoArquivo (" << hresultText(h) << ").\n";
    return kExitUnreachable;
  }
  const std::string texto = resumo.utf8();
  // The component signals that there is no digest by returning empty text, so an empty result
  // becomes a negative verdict rather than an empty output line.
  if (texto.empty()) {
    context.err << "quorzel hash: " << printableText(*arq)
                << ": não há resumo (o arquivo não existe, não pode ser lido ou está vazio).\n";
    return kExitNegative;
  }
  context.out << texto << '\n';
  return kExitOk;
}

}  // namespace qz::cli
