#pragma once
// The command line of quorzel-regsvr:
//   quorzel-regsvr [-u] [-s] LIBRARY
//   quorzel-regsvr --versao LIBRARY
//   quorzel-regsvr -h | --help | --ajuda
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qz::regsvr {

struct RegsvrOptions {
  enum class Mode { Register, Unregister, Version, Help };
  Mode mode = Mode::Register;
  bool silent = false;
  std::string library;  // as given; empty only for Help
};

// No value for a command line that does not follow the forms above; `error` then says why
// (in Portuguese, for the user).
std::optional<RegsvrOptions> parseRegsvrOptions(std::span<const std::string_view> args, std::string& error);

// The usage text, ending in a line feed.
std::string regsvrUsage();

}  // namespace qz::regsvr
