/*
 * Implements --versao. readFile loads the whole library file into memory after checking its type
 * and size, qz::frame::readVersionBlock parses it, and printVersionReport prints the entries with
 * their values aligned. Known keys are printed first, in kKnownKeys order, and each is erased from
 * the block so that the final loop prints every other entry exactly once. Every failure returns 1
 * and writes a reason to err.
 */
#include "tools/regsvr/VersionReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "component/frame/VersionBlock.h"

namespace qz::regsvr {
namespace {

// A library bigger than this is not read.
constexpr std::uintmax_t kSizeLimit = 512ull << 20;

// This is the print order for keys that are present; a key missing from the block is simply
// skipped.
constexpr std::array<std::string_view, 8> kKnownKeys = {
    "FileVersion", "ProductVersion", "FileDescription", "ProductName",
    "InternalName", "OriginalFilename", "Comments", "StringTable100",
};

// A value from the file is shown as text only: control characters (which could steer the terminal)
// become '?'.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    // Bytes from 0x80 upward pass through unchanged, so multibyte UTF-8 text survives.
    out.push_back(u < 0x20 || u == 0x7F ? '?' : ch);
  }
  return out;
}

std::optional<std::string> readFile(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    // exists is asked only to choose the message, telling a missing path apart from one that is
    // not a regular file, such as a folder.
    why = std::filesystem::exists(file, ec) ? "não é um arquivo comum" : "arquivo não encontrado";
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = "não foi possível ler o arquivo";
    return std::nullopt;
  }
  if (size > kSizeLimit) {
    why = "arquivo grande demais";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "não foi possível abrir o arquivo";
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reading up to the end of the file is expected, so only badbit counts as a read error.
  if (in.bad()) {
    why = "não foi possível ler o arquivo";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

int printVersionReport(const std::filesystem::path& library, std::ostream& out, std::ostream& err) {
  std::string why;
  const auto bytes = readFile(library, why);
  if (!bytes) {
    err << "quorzel-regsvr: " << library.string() << ": " << why << ".\n";
    return 1;
  }
  auto block = qz::frame::readVersionBlock(*bytes);
  if (!block) {
    err << "quorzel-regsvr: " << library.string() << ": o arquivo não tem bloco de versão.\n";
    return 1;
  }

  std::size_t width = 0;
  // width is the length of the longest key. For example, with "FileVersion" (11) and "Comments"
  // (8), width is 11. "Comments:" then gets 11-8+1 = 4 spaces and "FileVersion:" gets 1, so both
  // values start in column 13.
  for (const auto& [key, value] : *block) width = std::max(width, key.size());
  auto line = [&](const std::string& key, const std::string& value) {
    out << printable(key) << ':' << std::string(width - key.size() + 1, ' ') << printable(value) << '\n';
  };
  for (const std::string_view key : kKnownKeys) {
    if (const auto it = block->find(std::string(key)); it != block->end()) {
      line(it->first, it->second);
      block->erase(it);
    }
  }
  for (const auto& [key, value] : *block) line(key, value);
  return 0;
}

}  // namespace qz::regsvr
