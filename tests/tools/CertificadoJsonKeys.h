#pragma once
// The keys that `quorzel certificado --json` writes, for the tests that read its output.
#include <string>
#include <vector>

namespace qz::test {

// The top-level keys, in slot order, without the options' keys.
extern const std::vector<std::string> kPlainKeys;

// The keys of the top-level object of a document written two blanks a level, in order.
std::vector<std::string> topLevelKeys(const std::string& json);

}  // namespace qz::test
