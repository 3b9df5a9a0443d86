/*
 * Runs quorzel verificar. It parses the arguments, resolves the signed file and the optional
 * original through componentPath, creates the component's Verificador and hands it to
 * verifySignedFile. The resulting Verification goes to the output stream as JSON or as a report,
 * and problems go to the error stream. Path problems and a negative verdict end with
 * kExitNegative; an object that cannot be created or a component method that fails ends with
 * kExitUnreachable.
 */
#include "tools/quorzel/VerificarCommand.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "component/verification/IVerificador.h"
#include "platform/com/ComPtr.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/ComponentAccess.h"
#include "tools/quorzel/ComponentPath.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"
#include "tools/quorzel/Verification.h"
#include "tools/quorzel/VerificationJson.h"
#include "tools/quorzel/VerificationReport.h"

namespace qz::cli {

const std::string_view kVerificarSummary =
    "verifica um arquivo assinado e mostra, por signatário, o titular, o CPF ou CNPJ, a data da\n"
    "      assinatura, os vereditos da assinatura, do certificado, da cadeia e do carimbo do tempo\n"
    "      --original ARQ  verifica uma assinatura destacada contra o documento original ARQ\n"
    "      Status 0: \"Assinatura válida\" (todo signatário com assinatura 1, certificado 1 e cadeia 0);\n"
    "      status 1: \"Assinatura inválida\" ou \"Não assinado\".";

namespace {

using qz::com::ComPtr;

constexpr std::string_view kName = "verificar";

struct Request {
  std::string file;
  std::optional<std::string> original;
  bool asJson = false;
};

// Accepts exactly one non-empty positional argument. An empty --original value is refused here
// too, so every usage error is raised before any path is resolved.
Request requestFrom(const ParsedArguments& parsed) {
  if (parsed.positional.empty()) throw UsageError("falta o arquivo assinado (ARQ)");
  if (parsed.positional.size() > 1) throw UsageError("indique um único arquivo assinado");
  if (parsed.positional.front().empty()) throw UsageError("o nome do arquivo assinado está vazio");
  Request request{parsed.positional.front(), std::nullopt, parsed.has("--json")};
  if (const auto original = parsed.values.find("--original"); original != parsed.values.end()) {
    if (original->second.empty()) throw UsageError("o nome do documento original está vazio");
    request.original = original->second;
  }
  return request;
}

// The error_code overload never throws. A missing path, a directory or a path whose status cannot
// be read all give false.
bool isReadableFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

int runVerificarCommand(std::span<const std::string> args, CommandContext& context) {
  // --json is a bare flag, while --original takes the next argument as its value.
  const ParsedArguments parsed = parseArguments(args, {.flags = {"--json"}, .valueOptions = {"--original"}});
  if (parsed.help) {
    // The lookup cannot return null, because the verificar row exists in the subcommand table.
    context.out << subcommandUsage(*findSubcommand(kName));
    return kExitOk;
  }
  const Request request = requestFrom(parsed);

  // A non-empty error from componentPath means the path is refused. From here on, only file.path
  // is passed on to the component.
  const ComponentPath file = componentPath(request.file);
  if (!file.error.empty()) {
    context.err << "quorzel verificar: " << printableText(request.file) << ": " << file.error << ".\n";
    return kExitNegative;
  }
  std::optional<std::string> original;
  if (request.original) {
    const ComponentPath path = componentPath(*request.original);
    if (!path.error.empty()) {
      context.err << "quorzel verificar: " << printableText(*request.original) << ": " << path.error << ".\n";
      return kExitNegative;
    }
    // The component takes a missing original as an empty document and would report every signer as
    // altered: say what is really wrong instead.
    if (!isReadableFile(path.path)) {
      context.err << "quorzel verificar: " << printableText(*request.original)
                  << ": o documento original não existe ou não é um arquivo comum.\n";
      return kExitNegative;
    }
    original = path.path;
  }

  ComPtr<IVerificador> verificador;
  // Success is judged by whether the pointer was filled, not by the attempt's result; the attempt
  // only supplies the failure text.
  if (const auto attempt = createComponentObject(qz::ids::CLSID_Verificador, verificador); !verificador) {
    context.err << "quorzel verificar: " << attempt.failureText("Verificador") << '\n';
    return kExitUnreachable;
  }

  try {
    const Verification verification = verifySignedFile(*verificador.get(), file.path, original);
    context.out << (request.asJson ? verificationJson(verification)
                                   : verificationReport(verification, file.path, original.value_or("")));
    // The report is written even when the verification call returned a failure code. That code is
    // then repeated on the error stream together with its meaning.
    if (verification.status != 1) {
      context.err << "quorzel verificar: " << printableText(file.path) << ": erro "
                  << statusWithMeaning(verification.status) << ".\n";
    }
    // Both Invalid and Unsigned end with kExitNegative; only a Valid verdict gives kExitOk.
    return overallVerdict(verification) == Verdict::Valid ? kExitOk : kExitNegative;
  } catch (const VerificadorMethodFailure& failure) {
    context.err << "quorzel verificar: o componente falhou no método " << failure.method << " ("
                << hresultText(failure.result) << ").\n";
    return kExitUnreachable;
  } catch (const CertificadoMethodFailure& failure) {
    context.err << "quorzel verificar: o componente falhou no método " << failure.method << " ("
                << hresultText(failure.result) << ") do certificado do signatário.\n";
    return kExitUnreachable;
  }
}

}  // namespace qz::cli
