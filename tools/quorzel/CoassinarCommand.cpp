/*
 * Co-signs a signature file. runCoassinarCommand validates the options, completes each file name
 * through caminhoParaComponente and creates the Assinador. It then applies the chain setting and
 * calls the detached method when --original is given, the attached one otherwise. A status other
 * than 1 goes to relatarFalha, and an AssinadorFailure is reported as the component being
 * unreachable.
 */
#include "tools/quorzel/CoassinarCommand.h"

#include <ostream>

#include "platform/com/Bstr.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/AssinadorCli.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

using qz::com::Bstr;

int runCoassinarCommand(std::span<const std::string> args, CommandContext& context) {
  const ParsedArguments parsed =
      parseArguments(args, {.flags = {"--cadeia"}, .valueOptions = {"--cert", "--original", "--saida", "--descricao"}});
  if (parsed.help) {
    context.out << subcommandUsage(*findSubcommand("coassinar"));
    return kExitOk;
  }
  // Exactly one non-empty positional name is accepted; none, two, or an empty string is a usage
  // error.
  if (parsed.positional.size() != 1 || parsed.positional.front().empty()) {
    throw UsageError("indique um único arquivo de assinatura (ASSINATURA)");
  }
  const auto cert = parsed.values.find("--cert");
  if (cert == parsed.values.end() || cert->second.empty()) throw UsageError("falta o certificado (--cert THUMBPRINT)");

  const auto arq = caminhoParaComponente("coassinar", parsed.positional.front(), context);
  if (!arq) return kExitNegative;
  std::optional<std::string> original;
  if (const auto o = parsed.values.find("--original"); o != parsed.values.end()) {
    // An --original given empty is a usage error, whereas an empty --saida below counts as not
    // given and leaves saida empty.
    if (o->second.empty()) throw UsageError("o nome do arquivo original está vazio");
    original = caminhoParaComponente("coassinar", o->second, context);
    if (!original) return kExitNegative;
  }
  std::string saida;
  if (const auto s = parsed.values.find("--saida"); s != parsed.values.end() && !s->second.empty()) {
    const auto completa = caminhoParaComponente("coassinar", s->second, context);
    if (!completa) return kExitNegative;
    saida = *completa;
  }
  const std::string descricao = parsed.values.contains("--descricao") ? parsed.values.at("--descricao") : "";

  auto assinador = criarAssinador("coassinar", context);
  if (!assinador) return kExitUnreachable;
  try {
    // The chain choice is applied to the Assinador before either co-signing call is made.
    aplicarCadeia(*assinador.get(), parsed.has("--cadeia"));
    std::int32_t status = 0;
    const Bstr a = Bstr::fromUtf8(*arq), c = Bstr::fromUtf8(saida), d = Bstr::fromUtf8(descricao),
               t = Bstr::fromUtf8(cert->second);
    HRESULT h = S_OK;
    if (original) {
      const Bstr o = Bstr::fromUtf8(*original);
      h = assinador->coAssineArquivoDetached(a.get(), o.get(), c.get(), d.get(), t.get(), &status);
    } else {
      h = assinador->coAssineArquivo(a.get(), c.get(), d.get(), t.get(), &status);
    }
    if (FAILED(h)) throw AssinadorFailure{original ? "coAssineArquivoDetached" : "coAssineArquivo", h};
    // Only status 1 counts as success; any other value, negative or not, goes to relatarFalha.
    if (status != 1) return relatarFalha("coassinar", status, context);
    context.out << "Assinatura gravada em "
                << printableText(caminhoDaAssinatura(*arq, saida, original ? ".p7d" : ".p7s")) << '\n';
    return kExitOk;
  } catch (const AssinadorFailure& failure) {
    context.err << "quorzel coassinar: o componente falhou no método " << failure.method << " ("
                << hresultText(failure.result) << ").\n";
    return kExitUnreachable;
  }
}

}  // namespace qz::cli
