#pragma once
// The component's base64 text codec: standard alphabet (A-Z a-z 0-9 + /), "=" padding, a CR LF after
// every 76 characters of full groups.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// Bytes in groups of three, four characters each. After every 76 characters written from full groups
// a CR LF follows, also when those 76 characters end the text. The one or two leftover bytes give two
// or three characters and "==" or "=", with no line break after them. A null buffer gives the empty text.
std::string base64Encode(const std::uint8_t* bytes, std::size_t length);
std::string base64Encode(std::span<const std::uint8_t> bytes);

// Decodes `text`, reading characters in order:
// - CR and LF are skipped silently;
// - an "=" that is the text's first character, or that directly follows a character of the alphabet,
//   ends the decoding; an "=" that follows any other character is skipped and counts as invalid;
// - any other character outside the alphabet is skipped and counts as invalid.
// Every four characters give three bytes; a final group of three gives two bytes, of two one byte,
// of one none. When an invalid character was met and `invalidCharacter` is given, *invalidCharacter is
// set to true (it is never set to false: the caller clears it beforehand).
std::vector<std::uint8_t> base64Decode(std::string_view text, bool* invalidCharacter = nullptr);

}  // namespace qz
