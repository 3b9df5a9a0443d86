#pragma once
// Small UTF-8 routines for what quorzel writes to a terminal or a JSON document.
#include <cstddef>
#include <string>
#include <string_view>

namespace qz::cli {

// The UTF-8 form of U+FFFD, written in place of bytes that are not valid UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length (1 to 4) of the valid UTF-8 sequence that starts at text[at], or 0 when none does:
// stray continuation bytes, truncated sequences, overlong forms, surrogates and values above
// U+10FFFF are not valid.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// The text with its control characters (C0, DEL and C1, which could steer a terminal) made into '?'
// and its invalid bytes into U+FFFD: safe to write to a terminal.
std::string printableText(std::string_view utf8);

// How many characters the text shows: one per valid sequence or invalid byte.
std::size_t characterCount(std::string_view utf8);

}  // namespace qz::cli
