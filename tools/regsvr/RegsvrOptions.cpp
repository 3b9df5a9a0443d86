/*
 * Parses the quorzel-regsvr arguments in one pass. Flags set local switches, and the first
 * non-option argument becomes the library. The mode is chosen only after the loop, with --versao
 * checked before -u, so the order of the flags does not matter.
 */
#include "tools/regsvr/RegsvrOptions.h"

namespace qz::regsvr {

std::optional<RegsvrOptions> parseRegsvrOptions(std::span<const std::string_view> args, std::string& error) {
  RegsvrOptions options;
  bool unregister = false;
  bool version = false;
  bool optionsEnded = false;
  std::optional<std::string> library;

  for (const std::string_view arg : args) {
    // A lone "-" is not treated as an option, since options need at least two characters, so it is
    // taken as the library name. After "--", every argument is a name, even one that starts with
    // '-'.
    if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "-h" || arg == "--help" || arg == "--ajuda") {
        // Help stops parsing at once. Unknown options, extra libraries or a missing library after
        // it are never reported.
        options.mode = RegsvrOptions::Mode::Help;
        return options;
      } else if (arg == "-u") {
        unregister = true;
      } else if (arg == "-s") {
        options.silent = true;
      } else if (arg == "--versao") {
        version = true;
      } else {
        error = "opção desconhecida: " + std::string(arg);
        return std::nullopt;
      }
      continue;
    }
    if (library) {
      error = "indique uma única biblioteca";
      return std::nullopt;
    }
    library = std::string(arg);
  }

  // An empty argument counts as a missing library, so the library is non-empty in every mode
  // except Help.
  if (!library || library->empty()) {
    error = "falta a biblioteca";
    return std::nullopt;
  }
  if (version && (unregister || options.silent)) {
    error = "--versao não se combina com -u nem com -s";
    return std::nullopt;
  }
  options.mode = version      ? RegsvrOptions::Mode::Version
                 : unregister ? RegsvrOptions::Mode::Unregister
                              : RegsvrOptions::Mode::Register;
  options.library = std::move(*library);
  return options;
}

std::string regsvrUsage() {
  return "Uso: quorzel-regsvr [-u] [-s] BIBLIOTECA\n"
         "     quorzel-regsvr --versao BIBLIOTECA\n"
         "\n"
         "Registra o servidor de automação contido em BIBLIOTECA (DllRegisterServer).\n"
         "  -u        remove o registro (DllUnregisterServer)\n"
         "  -s        silencioso: não escreve a mensagem de resultado\n"
         "  --versao  mostra o bloco de versão do arquivo, sem carregar a biblioteca\n"
         "\n"
         "Status de saída: 0 sucesso, 1 falha, 2 uso incorreto.\n";
}

}  // namespace qz::regsvr
