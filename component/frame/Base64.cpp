/*
 * Encodes and decodes base64 text through a 256-entry lookup built at compile time from the
 * alphabet. Encoding breaks lines only after full groups. Decoding skips line breaks and stops at
 * padding.
 */
#include "component/frame/Base64.h"

#include <array>

namespace qz {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

// 0..63 for a character of the alphabet, -1 otherwise.
constexpr std::array<std::int8_t, 256> makeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kDecode = makeDecodeTable();

int sextet(char c) { return kDecode[static_cast<unsigned char>(c)]; }

}  // namespace

std::string base64Encode(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr || length == 0) return {};
  const std::size_t groups = length / 3;
  // Padded output length, for example 5 bytes give (5 + 2) / 3 * 4 = 8 characters.
  const std::size_t chars = (length + 2) / 3 * 4;
  std::string out;
  // Adds two characters per line break. For example 57 bytes give 19 groups and 76 characters, so
  // one CR LF.
  out.reserve(chars + (groups * 4 / kLineLength) * 2);
  std::size_t lineChars = 0;
  std::size_t i = 0;
  for (std::size_t g = 0; g < groups; ++g, i += 3) {
    // Packs three bytes into 24 bits, then takes four 6-bit indexes from high to low.
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 0x3F];
    out += kAlphabet[(v >> 12) & 0x3F];
    out += kAlphabet[(v >> 6) & 0x3F];
    out += kAlphabet[v & 0x3F];
    lineChars += 4;
    // 76 is a multiple of 4, so the count after a group reaches 76 exactly and never passes it.
    if (lineChars == kLineLength) {
      out += "\r\n";
      lineChars = 0;
    }
  }
  const std::size_t rest = length - i;
  if (rest == 1) {
    // One leftover byte fills the first sextet and the top two bits of the second. For example
    // 0xFF gives indexes 63 and 48, so "/w==".
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    out += kAlphabet[(v >> 18) & 0x3F];
    out += kAlphabet[(v >> 12) & 0x3F];
    out += "==";
  } else if (rest == 2) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
    out += kAlphabet[(v >> 18) & 0x3F];
    out += kAlphabet[(v >> 12) & 0x3F];
    out += kAlphabet[(v >> 6) & 0x3F];
    out += '=';
  }
  return out;
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
  // An empty span may carry a null pointer; both give the empty text.
  return base64Encode(bytes.data(), bytes.size());
}

std::vector<std::uint8_t> base64Decode(std::string_view text, bool* invalidCharacter) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  bool invalid = false;
  std::uint32_t group = 0;
  int count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    const int v = sextet(c);
    if (v >= 0) {
      // Sextets accumulate until four are read, then the 24 bits split into three bytes.
      group = (group << 6) | static_cast<std::uint32_t>(v);
      if (++count == 4) {
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        out.push_back(static_cast<std::uint8_t>(group >> 8));
        out.push_back(static_cast<std::uint8_t>(group));
        group = 0;
        count = 0;
      }
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    // For example "QQ==" stops at the first "=", leaving a group of two sextets.
    if (c == '=' && (pos == 0 || sextet(text[pos - 1]) >= 0)) break;
    invalid = true;
  }
  // Three sextets hold 18 bits; the top 16 become two bytes and the low 2 bits are dropped. Two
  // sextets hold 12 bits and give one byte. A lone sextet gives nothing.
  if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(group >> 10));
    out.push_back(static_cast<std::uint8_t>(group >> 2));
  } else if (count == 2) {
    out.push_back(static_cast<std::uint8_t>(group >> 4));
  }
  if (invalid && invalidCharacter != nullptr) *invalidCharacter = true;
  return out;
}

}  // namespace qz
