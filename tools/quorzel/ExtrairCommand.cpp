/*
 * Implements the extrair subcommand. It parses ARQ, SAIDA and the three flags into a Request,
 * turns both paths into component paths, creates a Verificador object and calls extrairDocumento
 * once, in write mode or open mode. In open mode the component picks its own temporary folder. So
 * the command records the zov* folders in the temporary-files folder before the call and compares
 * them afterwards to name the document it opened. Status 1 from the component means success. Any
 * other status becomes an error line, and each failure path maps to one of the shared exit
 * statuses.
 */
#include "tools/quorzel/ExtrairCommand.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <system_error>

#include "component/verification/IVerificador.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/ComponentAccess.h"
#include "tools/quorzel/ComponentPath.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"
#include "tools/quorzel/VerdictTexts.h"

namespace qz::cli {

const std::string_view kExtrairSynopsis = "ARQ (SAIDA [--sobrescrever] | --abrir) [--verificar]";
const std::string_view kExtrairSummary =
    "grava o documento contido num arquivo assinado em SAIDA, ou numa pasta temporária nova,\n"
    "      abrindo-o com o programa associado (--abrir)\n"
    "      --sobrescrever  substitui SAIDA se ela já existir\n"
    "      --verificar     só extrai se todas as assinaturas conferirem com o conteúdo\n"
    "      Status 1: o documento não foi extraído (ou, com --abrir, não pôde ser aberto).";

namespace {

using qz::com::Bstr;
using qz::com::ComPtr;

constexpr std::string_view kName = "extrair";
// Mode values passed to extrairDocumento; the choice depends only on --abrir.
constexpr std::int32_t kModeOpen = 1;
constexpr std::int32_t kModeWrite = 2;
// Component statuses handled specially. kOutputExists adds the --sobrescrever hint. kNotOpened
// still means a document was written, so its location is looked up and reported.
constexpr std::int32_t kOutputExists = -30008;
constexpr std::int32_t kNotOpened = -30019;

struct Request {
  std::string file;
  std::string output;  // empty with --abrir
  bool open = false;
  bool verifyFirst = false;
  bool overwrite = false;
};

// Checks the argument combinations before anything touches the file system. With --abrir there
// must be exactly one positional and no --sobrescrever; otherwise there must be exactly two
// non-empty positionals. For example, `ARQ --abrir SAIDA` fails the size check, and `ARQ` alone
// fails asking for SAIDA or --abrir.
Request requestFrom(const ParsedArguments& parsed) {
  Request request;
  request.open = parsed.has("--abrir");
  request.verifyFirst = parsed.has("--verificar");
  request.overwrite = parsed.has("--sobrescrever");
  const auto& positional = parsed.positional;
  if (positional.empty()) throw UsageError("falta o arquivo assinado (ARQ)");
  if (positional.front().empty()) throw UsageError("o nome do arquivo assinado está vazio");
  request.file = positional.front();
  if (request.open) {
    if (positional.size() > 1) throw UsageError("com --abrir não se indica SAIDA");
    if (request.overwrite) throw UsageError("--sobrescrever só vale com SAIDA, não com --abrir");
    return request;
  }
  if (positional.size() < 2) throw UsageError("falta o arquivo de saída (SAIDA), ou --abrir");
  if (positional.size() > 2) throw UsageError("indique um único arquivo assinado e um único arquivo de saída");
  if (positional[1].empty()) throw UsageError("o nome do arquivo de saída está vazio");
  request.output = positional[1];
  return request;
}

// The folders named zov* in the temporary-files folder, where the component puts each document it
// opens in a new folder of its own.
std::set<std::filesystem::path> openedFolders() {
  std::set<std::filesystem::path> folders;
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  if (ec) return folders;
  // A listing error ends the loop quietly, so an unreadable temporary folder yields a partial or
  // empty set instead of an exception; is_directory(ec) leaves out plain files whose names start
  // with zov.
  for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with("zov") && it->is_directory(ec)) folders.insert(it->path());
  }
  return folders;
}

// The document the component wrote into a folder that appeared since `before`; empty when it cannot
// be told (no new folder, or more than one: another program opened a document meanwhile).
std::filesystem::path openedDocument(const std::set<std::filesystem::path>& before) {
  std::filesystem::path found;
  for (const auto& folder : openedFolders()) {
    // Folders that existed before the call are skipped. A second new folder, or a second entry
    // inside the one new folder, makes the answer ambiguous and returns empty.
    if (before.count(folder) != 0) continue;
    if (!found.empty()) return {};
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!found.empty()) return {};
      found = it->path();
    }
  }
  return found;
}

std::string failureText(std::int32_t status, const Request& request) {
  // Only with --verificar are these two statuses worded as a signature mismatch; without it they
  // get the generic error text.
  if (request.verifyFirst && (status == -30029 || status == -30011)) {
    return "uma assinatura não confere, nada foi extraído: " + signatureVerdictText(status);
  }
  std::string text = "erro " + statusWithMeaning(status);
  if (status == kOutputExists) text += "; use --sobrescrever para substituí-lo";
  return text;
}

}  // namespace

int runExtrairCommand(std::span<const std::string> args, CommandContext& context) {
  const ParsedArguments parsed =
      parseArguments(args, {.flags = {"--verificar", "--sobrescrever", "--abrir"}, .valueOptions = {}});
  if (parsed.help) {
    context.out << subcommandUsage(*findSubcommand(kName));
    return kExitOk;
  }
  const Request request = requestFrom(parsed);

  const ComponentPath file = componentPath(request.file);
  if (!file.error.empty()) {
    context.err << "quorzel extrair: " << printableText(request.file) << ": " << file.error << ".\n";
    return kExitNegative;
  }
  ComponentPath output;
  if (!request.open) {
    output = componentPath(request.output);
    if (!output.error.empty()) {
      context.err << "quorzel extrair: " << printableText(request.output) << ": " << output.error << ".\n";
      return kExitNegative;
    }
    // Writing the document over the signed file itself would destroy the signature.
    std::error_code ec;
    // equivalent compares the files themselves, so two spellings of one path are caught. A SAIDA
    // that does not exist yet gives false, and the extraction goes on.
    if (std::filesystem::equivalent(file.path, output.path, ec)) {
      throw UsageError("o arquivo de saída é o próprio arquivo assinado");
    }
  }

  ComPtr<IVerificador> verificador;
  if (const auto attempt = createComponentObject(qz::ids::CLSID_Verificador, verificador); !verificador) {
    context.err << "quorzel extrair: " << attempt.failureText("Verificador") << '\n';
    return kExitUnreachable;
  }

  // The snapshot is taken only in open mode and before the call, because openedDocument compares
  // against it to find the folder the component creates.
  const auto foldersBefore = request.open ? openedFolders() : std::set<std::filesystem::path>{};
  const Bstr signedFile = Bstr::fromUtf8(file.path);
  // In open mode output was never filled, so target is built from a default-constructed
  // ComponentPath.
  const Bstr target = Bstr::fromUtf8(output.path);
  std::int32_t status = 0;
  // A failed HRESULT means the call itself did not complete and is reported as unreachable; the
  // extraction verdict is carried only in status.
  if (const HRESULT h =
          verificador->extrairDocumento(signedFile.get(), target.get(), request.open ? kModeOpen : kModeWrite,
                                        request.verifyFirst ? 1 : 0, request.overwrite ? 1 : 0, &status);
      FAILED(h)) {
    context.err << "quorzel extrair: o componente falhou no método extrairDocumento (" << hresultText(h) << ").\n";
    return kExitUnreachable;
  }

  if (!request.open) {
    if (status != 1) {
      context.err << "quorzel extrair: " << printableText(file.path) << ": " << failureText(status, request) << ".\n";
      return kExitNegative;
    }
    context.out << "Documento extraído para " << printableText(output.path) << '\n';
    return kExitOk;
  }

  // The folder lookup runs only when a document may have been written: on success, or when it was
  // written but could not be opened.
  const std::filesystem::path document =
      status == 1 || status == kNotOpened ? openedDocument(foldersBefore) : std::filesystem::path{};
  const std::string where =
      document.empty() ? std::string("numa pasta temporária nova") : printableText(document.string());
  // Success does not depend on finding the document; an absent or ambiguous new folder only
  // changes the wording of the message.
  if (status == 1) {
    if (document.empty()) {
      context.out << "Documento gravado numa pasta temporária nova e aberto com o programa associado.\n";
    } else {
      context.out << "Documento aberto com o programa associado: " << where << '\n';
    }
    return kExitOk;
  }
  context.err << "quorzel extrair: " << printableText(file.path) << ": " << failureText(status, request);
  // With kNotOpened the document exists somewhere, so its path, or the generic temporary-folder
  // phrase, is added before the final period.
  if (status == kNotOpened) context.err << "; o documento está em " << where;
  context.err << ".\n";
  return kExitNegative;
}

}  // namespace qz::cli
