/*
 * Encodes and decodes standard base64 through one 256-entry table, built at compile time, that
 * maps each byte to its sextet value, to kSkip for blanks or to kInvalid. Encoding works in 3-byte
 * groups. Decoding gathers sextets four at a time, then checks the final partial group against its
 * padding.
 */
#include "tools/quorzel/Base64Text.h"

#include <array>
#include <cstdint>

namespace qz::cli {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kSkip = -2;
constexpr int kInvalid = -1;

// Every byte starts invalid; then the 64 alphabet characters get their index and the four blank
// characters are marked to be skipped.
constexpr std::array<int, 256> makeValues() {
  std::array<int, 256> values{};
  for (auto& v : values) v = kInvalid;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  for (const char blank : {' ', '\t', '\r', '\n'}) values[static_cast<unsigned char>(blank)] = kSkip;
  return values;
}

constexpr std::array<int, 256> kValues = makeValues();

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(kAlphabet[(group >> shift) & 0x3F]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // A tail of one or two bytes fills the top of a 24-bit group with zeros below. For example,
    // the single byte 0x41 gives sextets 16 and 16, so "QQ==". One byte emits two characters and
    // two "=", and two bytes emit three characters and one "=".
    const std::uint32_t group = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0);
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int filled = 0;   // sextets in `group`
  int padding = 0;  // "=" seen so far
  for (const char ch : text) {
    if (ch == '=') {
      // Padding only completes a group of two or three sextets.
      if (filled + padding < 2) return std::nullopt;
      ++padding;
      if (filled + padding > 4) return std::nullopt;
      continue;
    }
    // Blanks are skipped before the padding test, so line breaks after "=" are still accepted,
    // while any alphabet character after padding fails.
    const int value = kValues[static_cast<unsigned char>(ch)];
    if (value == kSkip) continue;
    if (value == kInvalid || padding > 0) return std::nullopt;
    group = group << 6 | static_cast<std::uint32_t>(value);
    if (++filled == 4) {
      out.push_back(static_cast<char>(group >> 16 & 0xFF));
      out.push_back(static_cast<char>(group >> 8 & 0xFF));
      out.push_back(static_cast<char>(group & 0xFF));
      group = 0;
      filled = 0;
    }
  }
  if (filled == 0) return padding == 0 ? std::optional<std::string>(std::move(out)) : std::nullopt;
  if (filled + padding != 4) return std::nullopt;
  // Two leftover sextets carry one byte in the top 8 of their 12 bits, and three carry two bytes
  // in the top 16 of 18; the low bits must be zero. For example, "QQ==" leaves group 1040, whose
  // low four bits are 0, giving byte 65.
  if (filled == 2) {
    if ((group & 0x0F) != 0) return std::nullopt;
    out.push_back(static_cast<char>(group >> 4 & 0xFF));
  } else {
    if ((group & 0x03) != 0) return std::nullopt;
    out.push_back(static_cast<char>(group >> 10 & 0xFF));
    out.push_back(static_cast<char>(group >> 2 & 0xFF));
  }
  return out;
}

}  // namespace qz::cli
