/*
 * Owns a fresh temporary folder: the constructor creates it with mkdtemp, write places files
 * inside it through writeFile, and the destructor removes the whole tree; writeFile and readFile
 * are whole-file binary helpers.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace qz::testpki {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "testpki-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder with owner-only access.
  if (::mkdtemp(tmpl.data()) == nullptr) throw PkiError("TempDir: mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view name, const Bytes& data) const {
  const auto file = path_ / std::filesystem::path(std::string(name));
  // Lets names with subfolders, such as "a/b.p7s", be written directly; failure throws a
  // filesystem error.
  std::filesystem::create_directories(file.parent_path());
  writeFile(file, data);
  return file;
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view text) const {
  return write(name, bytesOf(text));
}

void writeFile(const std::filesystem::path& file, const Bytes& data) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Closing flushes first, so a failed final write is caught by the check.
  out.close();
  if (!out) throw PkiError("writeFile: cannot write " + file.string());
}

Bytes readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PkiError("readFile: cannot open " + file.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qz::testpki
