#pragma once
// Runs a program as a child process with this process's environment (so it sees the test's private
// QUORZEL_HOME and TMPDIR) and collects its exit status and both output streams.
#include <filesystem>
#include <string>
#include <vector>

namespace qz::test {

struct ChildResult {
  int exitStatus = -1;  // -1 when the child did not end normally
  std::string out;
  std::string err;
};

// `program` with `args`; `workingDirectory` when not empty. A child still running after
// `timeoutSeconds` is killed (and its exit status is then -1).
ChildResult runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& workingDirectory = {}, int timeoutSeconds = 60);

}  // namespace qz::test
