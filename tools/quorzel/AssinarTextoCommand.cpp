/*
 * Signs one text given on the command line with the certificate named by --cert, through an
 * Assinador that criarAssinador builds. All arguments are checked before the component is touched.
 * The memory data format is set before the signing call. A failed HRESULT inside the try becomes
 * AssinadorFailure and is reported with kExitUnreachable.
 */
#include "tools/quorzel/AssinarTextoCommand.h"

#include <ostream>

#include "platform/com/Bstr.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/AssinadorCli.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"

namespace qz::cli {

using qz::com::Bstr;

int runAssinarTextoCommand(std::span<const std::string> args, CommandContext& context) {
  const ParsedArguments parsed =
      parseArguments(args, {.flags = {"--base64", "--destacada"}, .valueOptions = {"--cert"}});
  if (parsed.help) {
    context.out << subcommandUsage(*findSubcommand("assinar-texto"));
    return kExitOk;
  }
  // Exactly one positional TEXTO is required and it must be non-empty; the thumbprint is only
  // checked for being present and non-empty.
  if (parsed.positional.size() != 1) throw UsageError("indique um único texto a assinar (TEXTO)");
  if (parsed.positional.front().empty()) throw UsageError("o texto a assinar está vazio");
  const auto cert = parsed.values.find("--cert");
  if (cert == parsed.values.end() || cert->second.empty()) throw UsageError("falta o certificado (--cert THUMBPRINT)");
  const bool destacada = parsed.has("--destacada");

  auto assinador = criarAssinador("assinar-texto", context);
  if (!assinador) return kExitUnreachable;
  try {
    std::int32_t status = 0;
    // The format code passed is 1 with --base64 and 0 otherwise, and it is set on the object
    // before either signing call.
    if (const HRESULT h = assinador->setFormatoDadosMemoria(parsed.has("--base64") ? 1 : 0, &status); FAILED(h)) {
      throw AssinadorFailure{"setFormatoDadosMemoria", h};
    }
    const Bstr texto = Bstr::fromUtf8(parsed.positional.front()), t = Bstr::fromUtf8(cert->second);
    Bstr assinatura;
    // --destacada picks the detached variant. Both variants take the same arguments and share
    // `status`, which the format call has already written.
    const HRESULT h = destacada
                          ? assinador->assineMemDetached(texto.get(), nullptr, t.get(), assinatura.out(), &status)
                          : assinador->assineMem(texto.get(), nullptr, t.get(), assinatura.out(), &status);
    if (FAILED(h)) throw AssinadorFailure{destacada ? "assineMemDetached" : "assineMem", h};
    // Only status 1 counts as a signature; any other value goes to relatarFalha, whose return
    // becomes the exit status.
    if (status != 1) return relatarFalha("assinar-texto", status, context);
    context.out << assinatura.utf8() << '\n';
    return kExitOk;
  } catch (const AssinadorFailure& failure) {
    context.err << "quorzel assinar-texto: o componente falhou no método " << failure.method << " ("
                << hresultText(failure.result) << ").\n";
    return kExitUnreachable;
  }
}

}  // namespace qz::cli
