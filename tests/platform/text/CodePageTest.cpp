#include <gtest/gtest.h>

#include "platform/text/CodePage.h"

using namespace qz::text;

TEST(CodePage, Windows1252RoundTripsEveryByteThroughUtf16AndUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf16ToAnsi(ansiToUtf16(all)), all);
  EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
}

TEST(CodePage, MapsTheWindows1252SpecialRange) {
  struct Case {
    std::string ansi;
    std::u16string wide;
  } cases[] = {
      {"A\xE7\xE3o", u"Ação"},
      {"\x80", u"\u20AC"},
      {"\x93" "aspas" "\x94", u"\u201Caspas\u201D"},
      {"\x9F", u"\u0178"},
      {"\x81", u"\u0081"},  // undefined byte keeps its value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ansiToUtf16(c.ansi), c.wide);
    EXPECT_EQ(utf16ToAnsi(c.wide), c.ansi);
  }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(utf16ToAnsi(u"\u4E2D\u6587 ok"), "?? ok");
  EXPECT_EQ(utf16ToAnsi(u"\U0001F600"), "?");         // a surrogate pair is one character
  EXPECT_EQ(utf16ToAnsi(std::u16string(1, 0xD800)), "?");  // unpaired surrogate
  EXPECT_EQ(utf8ToAnsi("\xE2\x82\xAC \xC3\xA7 \xE4\xB8\xAD"), "\x80 \xE7 ?");
}

TEST(CodePage, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(utf8ToUtf16("a\xC3"), u"a\uFFFD");            // truncated sequence
  EXPECT_EQ(utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");    // overlong NUL
  EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}
