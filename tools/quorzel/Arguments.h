#pragma once
// The arguments of one subcommand, split into positional arguments, flags ("--json") and options
// that take a value ("--arquivo ARQ").
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz::cli {

struct ArgumentRules {
  std::vector<std::string_view> flags;
  std::vector<std::string_view> valueOptions;
};

struct ParsedArguments {
  std::vector<std::string> positional;
  std::set<std::string, std::less<>> flags;
  std::map<std::string, std::string, std::less<>> values;
  bool help = false;  // -h, --help or --ajuda was given

  bool has(std::string_view flag) const { return flags.find(flag) != flags.end(); }
};

// Reads `args` by `rules`. "--" ends the options (everything after it is positional), a lone "-"
// is positional, "-h", "--help" and "--ajuda" ask for help. An unknown option, an option given
// twice or a value option without its value raises UsageError.
ParsedArguments parseArguments(std::span<const std::string> args, const ArgumentRules& rules);

}  // namespace qz::cli
