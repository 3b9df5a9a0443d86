#pragma once
// SHA-1 digests of a file and of a text, 40 upper-case hex digits; the empty text when there is no
// digest. These keep no state.
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

// The digest of the whole file named by the Windows-1252 path. The empty text when the path is empty,
// the file cannot be opened or read, is not a regular file, or is empty (an empty file has no digest
// here). The file is read piece by piece, so its size is not limited by memory.
std::string hashDoArquivo(const std::string& ansiPath);

// The digest of the first `tamanho` bytes of the narrow text. A `tamanho` larger than the text is
// limited to the text's length (the bytes beyond it are not the caller's data); a negative `tamanho`
// gives the empty text. `tamanho` 0 gives the digest of the empty input.
std::string hashDados(std::string_view narrowText, std::int32_t tamanho);

}  // namespace qz
