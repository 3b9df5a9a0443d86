#pragma once
// quorzel-regsvr --versao: the version block of a library file, read from its bytes without loading it.
#include <filesystem>
#include <iosfwd>

namespace qz::regsvr {

// Writes the block's entries to `out`, the well-known keys first in their usual order, one
// "Key: value" line each. Returns 0, or 1 (with a message on `err`) when the file cannot be read
// or holds no version block.
int printVersionReport(const std::filesystem::path& library, std::ostream& out, std::ostream& err);

}  // namespace qz::regsvr
