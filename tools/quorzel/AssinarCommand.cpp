/*
 * Runs "quorzel assinar". All arguments are checked before the component is touched, so mistakes
 * end as UsageError. The paths are then made absolute and an Assinador is created. The command
 * applies the chain setting and the optional date, then signs attached or detached and prints
 * where the signature went. A negative status from the component exits with kExitNegative, and a
 * failed HRESULT with kExitUnreachable.
 */
#include "tools/quorzel/AssinarCommand.h"

#include <ostream>

#include "platform/com/Bstr.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/AssinadorCli.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

using qz::com::Bstr;

int runAssinarCommand(std::span<const std::string> args, CommandContext& context) {
  const ParsedArguments parsed = parseArguments(
      args, {.flags = {"--destacada", "--cadeia"}, .valueOptions = {"--cert", "--saida", "--descricao", "--data"}});
  if (parsed.help) {
    context.out << subcommandUsage(*findSubcommand("assinar"));
    return kExitOk;
  }
  // Exactly one non-empty positional argument is required.
  if (parsed.positional.size() != 1 || parsed.positional.front().empty()) {
    throw UsageError("indique um único arquivo a assinar (ARQ)");
  }
  const auto cert = parsed.values.find("--cert");
  if (cert == parsed.values.end() || cert->second.empty()) throw UsageError("falta o certificado (--cert THUMBPRINT)");
  std::optional<DataHoraCampos> data;
  // The date is parsed here, before the component is created, so a malformed --data is a usage
  // error and not a component failure.
  if (const auto d = parsed.values.find("--data"); d != parsed.values.end()) {
    data = lerDataHora(d->second);
    if (!data) throw UsageError("a data deve ter a forma \"dd/mm/aaaa hh:mm:ss\"");
  }
  const bool destacada = parsed.has("--destacada");

  const auto arq = caminhoParaComponente("assinar", parsed.positional.front(), context);
  if (!arq) return kExitNegative;
  std::string saida;
  // An empty --saida counts as absent: saida stays empty and the output path is derived from ARQ
  // alone.
  if (const auto s = parsed.values.find("--saida"); s != parsed.values.end() && !s->second.empty()) {
    const auto completa = caminhoParaComponente("assinar", s->second, context);
    if (!completa) return kExitNegative;
    saida = *completa;
  }
  // --descricao defaults to an empty description when absent.
  const std::string descricao = parsed.values.contains("--descricao") ? parsed.values.at("--descricao") : "";

  auto assinador = criarAssinador("assinar", context);
  if (!assinador) return kExitUnreachable;
  try {
    aplicarCadeia(*assinador.get(), parsed.has("--cadeia"));
    std::int32_t status = 0;
    if (data) {
      if (const HRESULT h = assinador->setDataHora(data->dia, data->mes, data->ano, data->hora, data->minuto,
                                                   data->segundo, 0, &status);
          FAILED(h)) {
        throw AssinadorFailure{"setDataHora", h};
      }
      // Only a negative status from setDataHora stops the command, before any signing is
      // attempted.
      if (status < 0) return relatarFalha("assinar", status, context);
    }
    const Bstr a = Bstr::fromUtf8(*arq), c = Bstr::fromUtf8(saida), d = Bstr::fromUtf8(descricao),
               t = Bstr::fromUtf8(cert->second);
    // Both methods take the same four strings; --destacada only chooses which one is called.
    const HRESULT h = destacada ? assinador->assineArquivoDetached(a.get(), c.get(), d.get(), t.get(), &status)
                                : assinador->assineArquivo(a.get(), c.get(), d.get(), t.get(), &status);
    if (FAILED(h)) throw AssinadorFailure{destacada ? "assineArquivoDetached" : "assineArquivo", h};
    // For signing only status 1 counts as success, unlike setDataHora, where only negative values
    // fail.
    if (status != 1) return relatarFalha("assinar", status, context);
    // The printed path is computed locally with caminhoDaAssinatura, using ".p7d" for detached and
    // ".p7s" otherwise; the component does not report it.
    context.out << "Assinatura gravada em " << printableText(caminhoDaAssinatura(*arq, saida, destacada ? ".p7d" : ".p7s"))
                << '\n';
    return kExitOk;
  } catch (const AssinadorFailure& failure) {
    context.err << "quorzel assinar: o componente falhou no método " << failure.method << " ("
                << hresultText(failure.result) << ").\n";
    return kExitUnreachable;
  }
}

}  // namespace qz::cli
