/*
 * Checks the Base64 and hex codecs against fixed vectors and round trips. Encoding inserts a CR LF
 * after each run of 76 characters made of full groups. Decoding skips line breaks silently, skips
 * and flags any other stray character, and stops at a padding sign only where one may stand.
 * hexDecode returns no value when the text holds anything but hex digits and spaces. Inputs come
 * from patternBytes, so every run is repeatable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "component/frame/Base64.h"
#include "component/frame/HexText.h"

namespace qz {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Byte i is (i*37+11) mod 256; for example, i=7 gives 270, which is stored as 14. Because 37 is
// odd, the first 256 bytes all differ, so a 256-byte pattern holds every byte value exactly once.
std::vector<std::uint8_t> patternBytes(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return v;
}

TEST(Base64Encode, StandardVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [plain, encoded] : cases) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(base64Encode(bytesOf(plain)), encoded);
  }
  // A null pointer with a nonzero length encodes to the empty text.
  EXPECT_EQ(base64Encode(nullptr, 5), "");
}

// Since 57 input bytes make one 76-character line, the cases sit around multiples of 57. 56 bytes
// give 18 groups plus a padded tail, while 58 give 19 groups, a break, and then a one-byte tail
// padded to 4 characters.
TEST(Base64Encode, LineBreaksFollowEvery76CharactersOfFullGroups) {
  struct Case {
    std::size_t bytes;
    std::vector<std::size_t> lineLengths;  // lengths of the pieces between CR LF pairs
    bool endsWithBreak;
  };
  const Case cases[] = {
      {56, {76}, false},         // 18 full groups and a padded tail: 76 characters, no break
      {57, {76}, true},          // the 76th character ends the text: the break still follows
      {58, {76, 4}, false},      // the padded tail comes after the break, with none of its own
      {114, {76, 76}, true},
      {115, {76, 76, 4}, false},
      {3, {4}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string text = base64Encode(patternBytes(c.bytes));
    std::vector<std::size_t> pieces;
    std::size_t start = 0;
    // Splits the text at each CR LF. start moves past both break characters, so the next piece is
    // measured from the line's first character.
    for (std::size_t pos; (pos = text.find("\r\n", start)) != std::string::npos; start = pos + 2) {
      pieces.push_back(pos - start);
    }
    // Adds the piece after the last break, if there is one; a text ending in a break adds nothing
    // here.
    if (start < text.size()) pieces.push_back(text.size() - start);
    EXPECT_EQ(pieces, c.lineLengths);
    EXPECT_EQ(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0, c.endsWithBreak);
    // The text has no CR or LF at all exactly when it is a single line with no trailing break.
    EXPECT_EQ(text.find_first_of("\r\n", 0) == std::string::npos, c.lineLengths.size() == 1 && !c.endsWithBreak);
  }
}

TEST(Base64, EveryLengthRoundTrips) {
  // Lengths 0 to 300 reach every tail length and up to five line breaks, since 300 bytes make 400
  // characters.
  for (std::size_t n = 0; n <= 300; ++n) {
    const auto original = patternBytes(n);
    bool invalid = false;
    EXPECT_EQ(base64Decode(base64Encode(original), &invalid), original) << n;
    EXPECT_FALSE(invalid) << n;
  }
}

struct DecodeCase {
  const char* name;
  std::string text;
  std::string bytes;
  bool invalid;
};

// These cases show that '=' ends decoding when it stands first or right after a decoded character.
// After a line break or a skipped character, it is instead skipped and flagged like other stray
// input.
TEST(Base64Decode, SkipsStopsAndFlags) {
  const DecodeCase cases[] = {
      {"plain", "Zm9vYmFy", "foobar", false},
      {"padded", "Zm9vYg==", "foob", false},
      {"unpadded tail of two", "Zm9vYg", "foob", false},
      {"unpadded tail of three", "Zm9vYmE", "fooba", false},
      {"single leftover character gives nothing", "Zm9vY", "foo", false},
      {"line breaks are skipped silently", "Zm9v\r\nYm\nFy\r", "foobar", false},
      {"blank is skipped and flagged", "Zm9v YmFy", "foobar", true},
      {"other characters are skipped and flagged", "Zm9v*Ym-Fy\xC3", "foobar", true},
      {"NUL is no terminator", std::string("Zm9v\0YmFy", 9), "foobar", true},
      {"= standing first ends the text", "=Zm9v", "", false},
      {"= after a decoded character ends the text", "Zm9v=YmFy", "foo", false},
      {"data after the padding is not read", "Zm9vYg==Zm9v", "foob", false},
      {"= after a line break is skipped and flagged", "Zm9v\r\n=YmFy", "foobar", true},
      {"= after a skipped character is skipped and flagged", "Zm9v*==YmFy", "foobar", true},
      {"empty text", "", "", false},
      {"only line breaks", "\r\n\r\n", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool invalid = false;
    EXPECT_EQ(base64Decode(c.text, &invalid), bytesOf(c.bytes));
    EXPECT_EQ(invalid, c.invalid);
  }
}

// Valid input leaves an already raised flag raised, so one flag can collect the result of several
// decodes. The flag pointer may be omitted.
TEST(Base64Decode, FlagIsOnlyEverRaised) {
  bool invalid = true;
  EXPECT_EQ(base64Decode("Zm9v", &invalid), bytesOf("foo"));
  EXPECT_TRUE(invalid);
  EXPECT_EQ(base64Decode("Zm 9v"), bytesOf("foo"));  // no flag asked for
}

TEST(HexText, UpperCaseTwoDigitsPerByte) {
  const std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xA5, 0xFF, 0x10};
  EXPECT_EQ(hexText(bytes), "000FA5FF10");
  EXPECT_EQ(hexText(bytes.data(), 2), "000F");
  EXPECT_EQ(hexText(nullptr, 3), "");
  EXPECT_EQ(hexText(std::vector<std::uint8_t>{}), "");
}

// Only the space separates digits: a digit standing alone between spaces or at the end becomes one
// byte, as "ABC" gives AB and 0C. A tab, newline, NUL, 0x prefix or dash makes the whole decode
// fail, while empty or all-space text gives an empty byte list rather than a failure.
TEST(HexDecode, DigitsBlanksAndFailures) {
  struct Case {
    std::string text;
    std::optional<std::vector<std::uint8_t>> bytes;
  };
  const Case cases[] = {
      {"000FA5FF", std::vector<std::uint8_t>{0x00, 0x0F, 0xA5, 0xFF}},
      {"a5fF", std::vector<std::uint8_t>{0xA5, 0xFF}},
      {"A B", std::vector<std::uint8_t>{0x0A, 0x0B}},
      {"AB C", std::vector<std::uint8_t>{0xAB, 0x0C}},
      {"ABC", std::vector<std::uint8_t>{0xAB, 0x0C}},
      {"  AB  CD  ", std::vector<std::uint8_t>{0xAB, 0xCD}},
      {"", std::vector<std::uint8_t>{}},
      {"   ", std::vector<std::uint8_t>{}},
      {"AG", std::nullopt},
      {"AB\n", std::nullopt},
      {"A\tB", std::nullopt},
      {"0x12", std::nullopt},
      {"AB-CD", std::nullopt},
      {std::string("AB\0CD", 5), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hexDecode(c.text), c.bytes);
  }
}

TEST(HexText, RoundTrips) {
  const auto original = patternBytes(256);
  EXPECT_EQ(hexDecode(hexText(original)), original);
}

}  // namespace
}  // namespace qz
