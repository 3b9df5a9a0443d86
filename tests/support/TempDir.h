#pragma once
// A folder a test owns for the files it hands to the code under test, removed with the object.
#include "tests/support/PkiCommon.h"

#include <filesystem>
#include <string_view>

namespace qz::testpki {

class TempDir {
 public:
  // Creates a fresh folder under the temporary-files folder (TMPDIR, private to each test program).
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `data` to the file `name` (a relative path) in the folder, replacing it; returns its path.
  std::filesystem::path write(std::string_view name, const Bytes& data) const;
  std::filesystem::path write(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

// Writes / reads a whole file in binary mode (throws PkiError on failure).
void writeFile(const std::filesystem::path& file, const Bytes& data);
Bytes readFile(const std::filesystem::path& file);

}  // namespace qz::testpki
