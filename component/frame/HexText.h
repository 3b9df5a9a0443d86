#pragma once
// The hex text form of binary data (thumbprints, serial numbers, digests, signatures in memory
// format 0) and its decoding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// The code callers report for a text that does not decode.
inline constexpr std::int32_t kHexTextInvalida = -801;

// Each byte as two upper-case hex digits, high nibble first, no separators. Null buffer: empty text.
std::string hexText(const std::uint8_t* bytes, std::size_t length);
std::string hexText(std::span<const std::uint8_t> bytes);

// Reads the text left to right: 0-9, A-F and a-f give four bits each, two of them one byte (high
// nibble first). A blank completes a pending half byte (which becomes a byte of that value) and is
// otherwise skipped; a single digit left at the end becomes a byte of that value. Any other character
// makes the whole text invalid: no value. The empty text gives no bytes.
std::optional<std::vector<std::uint8_t>> hexDecode(std::string_view text);

}  // namespace qz
