#pragma once
// Text conversions at the component's edges. Inside the component every text is an 8-bit text in
// Windows-1252 (the ANSI code page the component works in); automation texts are UTF-16 and every
// operating-system call (file names, environment) takes UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace qz::text {

// Windows-1252 -> UTF-16. Every byte maps to one code unit; the five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, as the platform does.
std::u16string ansiToUtf16(std::string_view ansi);

// UTF-16 -> Windows-1252. A character without a Windows-1252 form becomes '?', and so does an unpaired
// surrogate; a surrogate pair stands for one character and gives one '?'.
std::string utf16ToAnsi(std::u16string_view wide);

// UTF-8 <-> UTF-16. Malformed UTF-8 sequences become U+FFFD; unpaired surrogates become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view wide);

// The length (1 to 4) of the valid UTF-8 sequence that starts at text[at], or 0 when none does:
// stray continuation bytes, truncated sequences, overlong forms, surrogates and values above
// U+10FFFF are not valid.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// Windows-1252 <-> UTF-8, for file names and texts that cross to the operating system.
std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);

}  // namespace qz::text
