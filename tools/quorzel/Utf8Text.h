#pragma once
// Small UTF-8 routines for what quorzel writes to a terminal or a JSON document.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/CodePage.h"

namespace qz::cli {

// The UTF-8 form of U+FFFD, written in place of bytes that are not valid UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at text[at], 0 when none: the runtime's own validator.
using qz::text::utf8SequenceLength;

// The text with its control characters (C0, DEL and C1, which could steer a terminal) made into '?'
// and its invalid bytes into U+FFFD: safe to write to a terminal.
std::string printableText(std::string_view utf8);

// How many characters the text shows: one per valid sequence or invalid byte.
std::size_t characterCount(std::string_view utf8);

}  // namespace qz::cli
