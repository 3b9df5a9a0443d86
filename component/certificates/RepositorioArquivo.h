#pragma once
// Reading a caller's file whole, for the repository's additions and imports.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qz::repositorio {

// Largest file the repository reads (an import file of many authority certificates stays far below).
inline constexpr std::uint64_t kMaxArquivo = std::uint64_t{64} << 20;

// The bytes of the regular file `caminhoAnsi` (Windows-1252, opened by its UTF-8 name), or a status:
// -401 when it does not open, is not a regular file or its size cannot be read; -1 when it is larger
// than kMaxArquivo or memory runs out.
std::variant<std::vector<std::uint8_t>, std::int32_t> lerArquivo(const std::string& caminhoAnsi);

}  // namespace qz::repositorio
