/*
 * Walks the arguments once, left to right, sorting each into a positional argument, a flag or a
 * value option by the rules given. It raises UsageError at the first argument it cannot place.
 */
#include "tools/quorzel/Arguments.h"

#include <algorithm>

#include "tools/quorzel/Subcommand.h"

namespace qz::cli {
namespace {

bool listed(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ParsedArguments parseArguments(std::span<const std::string> args, const ArgumentRules& rules) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty string or a lone "-" is shorter than two characters and so positional; after "--"
    // every argument is, even "-h".
    if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help" || arg == "--ajuda") {
      parsed.help = true;
    } else if (listed(rules.flags, arg)) {
      if (!parsed.flags.insert(arg).second) throw UsageError("opção repetida: " + arg);
    } else if (listed(rules.valueOptions, arg)) {
      if (i + 1 >= args.size()) throw UsageError("falta o valor da opção " + arg);
      if (!parsed.values.emplace(arg, args[i + 1]).second) throw UsageError("opção repetida: " + arg);
      // Skips the consumed value, so "--saida --json" takes "--json" as the value of --saida.
      ++i;
    } else {
      throw UsageError("opção desconhecida: " + arg);
    }
  }
  return parsed;
}

}  // namespace qz::cli
