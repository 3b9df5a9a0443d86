#pragma once
// One subcommand of quorzel. Each lives in a file of its own and has one row in the table of
// Subcommands.cpp.
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qz::cli {

struct CommandContext {
  std::ostream& out;
  std::ostream& err;
};

// Thrown by a subcommand whose arguments are wrong: the message is shown with the subcommand's
// usage and the program ends with kExitUsage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Subcommand {
  std::string_view name;      // as typed: "crl"
  std::string_view synopsis;  // its arguments: "ARQ [--json]"
  std::string_view summary;   // one line on what it does
  int (*run)(std::span<const std::string> args, CommandContext& context);
};

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> subcommands();

// The subcommand of that name; null when there is none.
const Subcommand* findSubcommand(std::string_view name);

// "Uso: quorzel crl ARQ [--json]\n" followed by its summary.
std::string subcommandUsage(const Subcommand& command);
// The program's usage: every subcommand with its summary, the exit statuses.
std::string programUsage();

}  // namespace qz::cli
