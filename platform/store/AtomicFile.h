#pragma once
// Crash-safe file writes and folder locks, for every piece of users' data (registry, stores).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qz::store {

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames it over
// `target`, so a reader sees either the old file or the new one, never a torn one. `mode` is the
// permission of the new file (0600 for private keys). The folder must exist. Returns false on any
// failure, leaving the old file untouched and no temporary file behind.
bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         unsigned mode = 0644);
bool writeFileAtomically(const std::filesystem::path& target, const std::string& text, unsigned mode = 0644);

// Reads a whole regular file; no value when it cannot be opened or read, or is larger than `limit`.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& file,
                                                       std::uint64_t limit = std::uint64_t{1} << 31);

// An exclusive (or shared) flock on <folder>/.lock, held for the object's lifetime. The folder is
// created when `create` is set. `locked()` tells whether the lock was obtained.
class FolderLock {
 public:
  enum class Mode { Shared, Exclusive };
  explicit FolderLock(const std::filesystem::path& folder, Mode mode = Mode::Exclusive, bool create = true);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace qz::store
