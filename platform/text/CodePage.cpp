/*
 * Converts between Windows-1252, UTF-16 and UTF-8 by decoding the input into Unicode scalar values
 * and encoding them again. Only bytes 0x80-0x9F go through kHigh, in both directions. UTF-8
 * decoding relies on utf8SequenceLength, UTF-16 decoding pairs surrogates, and both put U+FFFD in
 * place of bad input.
 */
#include "platform/text/CodePage.h"

#include <array>
#include <cstdint>

namespace qz::text {
namespace {

// 0x80..0x9F of Windows-1252; the undefined bytes keep their own value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t byteToUnit(unsigned char b) {
  // Bytes outside 0x80-0x9F equal their code point, so 0xE9 becomes U+00E9.
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return static_cast<char16_t>(b);
}

// Maps one Unicode scalar value to a Windows-1252 byte; '?' when it has none.
char codePointToAnsi(char32_t cp) {
  // Code points below 0x80 and from 0xA0 to 0xFF map to the same byte. Any other code point is
  // found by a linear search of kHigh, where the byte is the index plus 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Emits 1 to 4 bytes depending on the range; U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // Above U+FFFF this writes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the UTF-8 sequence at s[i], advancing i; malformed input yields U+FFFD and skips one byte.
char32_t nextUtf8(std::string_view s, std::size_t& i) {
  const std::size_t n = utf8SequenceLength(s, i);
  if (n == 0) {
    ++i;
    return kReplacement;
  }
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The lead byte keeps 7, 5, 4 or 3 value bits depending on the length, and each continuation
  // byte adds 6. Indexing by n stays in range because utf8SequenceLength returns at most 4.
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = b0 & kLeadMask[n];
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

// Decodes the UTF-16 character at s[i], advancing i; an unpaired surrogate yields U+FFFD.
char32_t nextUtf16(std::u16string_view s, std::size_t& i, bool& unpaired) {
  unpaired = false;
  const char16_t u = s[i++];
  // A high surrogate pairs only when a low one follows; a lone low surrogate, or a high one at the
  // end, falls through to the unpaired branch.
  if (u >= 0xD800 && u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    const char16_t lo = s[i++];
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (lo - 0xDC00);
  }
  if (u >= 0xD800 && u <= 0xDFFF) {
    unpaired = true;
    return kReplacement;
  }
  return u;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // These bounds apply to the second byte only. E0, ED, F0 and F4 narrow them to shut out overlong
  // forms, surrogates and values above U+10FFFF, while C0, C1 and F5-FF never lead a sequence.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // The subtraction cannot wrap because at < size was already checked; this rejects a sequence cut
  // off by the end of the text.
  if (length > text.size() - at) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) return 0;
  }
  return length;
}

std::u16string ansiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) out += byteToUnit(static_cast<unsigned char>(c));
  return out;
}

std::string utf16ToAnsi(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();) {
    bool unpaired = false;
    const char32_t cp = nextUtf16(wide, i, unpaired);
    out += unpaired ? '?' : codePointToAnsi(cp);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) appendUtf16(out, nextUtf8(utf8, i));
  return out;
}

std::string utf16ToUtf8(std::u16string_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size();) {
    bool unpaired = false;
    appendUtf8(out, nextUtf16(wide, i, unpaired));
  }
  return out;
}

std::string ansiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) appendUtf8(out, byteToUnit(static_cast<unsigned char>(c)));
  return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out += codePointToAnsi(nextUtf8(utf8, i));
  return out;
}

}  // namespace qz::text
