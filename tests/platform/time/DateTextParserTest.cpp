#include "platform/time/DateTextParser.h"

#include <gtest/gtest.h>

#include <string>

namespace qz::timefmt {
namespace {

struct Accepted {
  const char* text;
  int year, month, day, hour, minute, second, dayOfWeek;
};

TEST(DateTextParser, AcceptsTheShortDateWithOrWithoutATime) {
  const Accepted cases[] = {
      {"04/05/2009", 2009, 5, 4, 0, 0, 0, 1},
      {"04/05/2009 13:34", 2009, 5, 4, 13, 34, 0, 1},
      {"04/05/2009 13:34:43", 2009, 5, 4, 13, 34, 43, 1},
      {"4/5/2009 7:05:09", 2009, 5, 4, 7, 5, 9, 1},
      {"  04/05/2009   13:34:43  ", 2009, 5, 4, 13, 34, 43, 1},
      {"29/02/2012 23:59:59", 2012, 2, 29, 23, 59, 59, 3},
      {"01/01/1601", 1601, 1, 1, 0, 0, 0, 1},
      {"31/12/9999 23:59:59", 9999, 12, 31, 23, 59, 59, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto f = parseDateTimeText(c.text);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->year, c.year);
    EXPECT_EQ(f->month, c.month);
    EXPECT_EQ(f->day, c.day);
    EXPECT_EQ(f->hour, c.hour);
    EXPECT_EQ(f->minute, c.minute);
    EXPECT_EQ(f->second, c.second);
    EXPECT_EQ(f->dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(f->milliseconds, 0);
  }
}

TEST(DateTextParser, RejectsGarbageOutOfRangeFieldsAndTrailingJunk) {
  const char* rejected[] = {
      "",                      "   ",                  "hoje",                  "04/05/09",
      "04-05-2009",            "04.05.2009",           "2009-05-04",            "04/05/2009x",
      "04/05/2009 x",          "04/05/2009T13:34",     "04/05/200913:34",       "04/05/2009 13",
      "04/05/2009 13:",        "04/05/2009 13:3",      "04/05/2009 13:34:",     "04/05/2009 13:34:4",
      "04/05/2009 13:34:43 x", "04/05/2009 13:34:43.5", "04/05/2009 13:34:43Z", "32/01/2009",
      "00/01/2009",            "29/02/2010",           "31/04/2009",            "04/13/2009",
      "04/00/2009",            "04/05/1600",           "04/05/12009",           "004/05/2009",
      "04/005/2009",           "+4/05/2009",           "-4/05/2009",            "04/05/2009 24:00",
      "04/05/2009 23:60",      "04/05/2009 23:59:60",  "04/05/2009 123:00",     "04/05/2009 -1:00",
      "04//2009",              "/05/2009",             "04/05/",
  };
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseDateTimeText(text));
  }
}

TEST(DateTextParser, ReadsOnlyTheGivenLength) {
  const std::string buffer = "04/05/2009 13:34:43";
  EXPECT_FALSE(parseDateTimeText(std::string_view(buffer.data(), 12)));  // "04/05/2009 1"
  const auto f = parseDateTimeText(std::string_view(buffer.data(), 10));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->hour, 0);
  // A NUL is not the end of a counted text.
  EXPECT_FALSE(parseDateTimeText(std::string_view("04/05/2009\0junk", 15)));
}

}  // namespace
}  // namespace qz::timefmt
