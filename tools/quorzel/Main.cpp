// quorzel: the command-line client of the component. Each subcommand lives in a file of its own and
// has one row in the table of Subcommands.cpp.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/Subcommand.h"
#include "tools/quorzel/Utf8Text.h"

namespace {

using namespace qz::cli;

// Handles ajuda and its aliases. No argument prints the program usage, and one known subcommand
// prints its usage. Anything else is a usage error, including a known name followed by more words.
int help(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::cout << programUsage();
    return kExitOk;
  }
  if (const Subcommand* command = findSubcommand(args.front()); command != nullptr && args.size() == 1) {
    std::cout << subcommandUsage(*command);
    return kExitOk;
  }
  std::cerr << "quorzel: subcomando desconhecido: " << printableText(args.front()) << "\n\n" << programUsage();
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << programUsage();
    return kExitUsage;
  }
  const std::string name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);

  // Help names are checked before the table lookup, so they are never looked up as subcommands.
  if (name == "ajuda" || name == "--help" || name == "-h" || name == "--ajuda") return help(args);

  const Subcommand* command = findSubcommand(name);
  if (command == nullptr) {
    std::cerr << "quorzel: subcomando desconhecido: " << printableText(name) << "\n\n" << programUsage();
    return kExitUsage;
  }
  CommandContext context{std::cout, std::cerr};
  try {
    // Flushing and testing std::cout turns a failed write to standard output, which the
    // subcommand's own status would not show, into status 1.
    const int status = command->run(args, context);
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "quorzel " << command->name << ": não foi possível escrever a saída.\n";
      return kExitNegative;
    }
    return status;
  } catch (const UsageError& e) {
    std::cerr << "quorzel " << command->name << ": " << printableText(e.what()) << "\n\n" << subcommandUsage(*command);
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "quorzel " << command->name << ": erro inesperado: " << printableText(e.what()) << '\n';
    return kExitNegative;
  }
}
