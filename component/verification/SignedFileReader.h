#pragma once
// Reading what a verification is given: a signed file as DER or as base64 text (8-bit or UTF-16, with
// or without the X509 CRL markers), and a signed message held in memory as hex or base64 text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz {

// The whole file; no value when it cannot be read or is empty. `path` is a Windows-1252 text.
std::optional<std::vector<std::uint8_t>> lerBytesArquivo(const std::string& path);

// The file taken as base64 text: UTF-16 text is folded to 8 bits first (a byte-order mark, or zero
// bytes at every odd or every even position), then decoded. No value when nothing decodes.
// Raises ZovX509PemHeaderException for a text with "BEGIN" but without the X509 CRL markers.
std::optional<std::vector<std::uint8_t>> lerTextoArquivo(const std::string& path);

// A memory text in hex (format 0) or base64 (format 1). -801 for invalid hex, -803 for a base64 text
// holding a character outside the alphabet other than CR and LF; 1 otherwise.
std::int32_t decodificarMemoria(const std::string& texto, std::int32_t formato, std::vector<std::uint8_t>& bytes);

}  // namespace qz
