#include "platform/time/CalendarFields.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/time/ScopedTimeZone.h"

namespace qz::timefmt {
namespace {

CalendarFields fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  CalendarFields f;
  f.year = static_cast<std::uint16_t>(y);
  f.month = static_cast<std::uint16_t>(mo);
  f.day = static_cast<std::uint16_t>(d);
  f.hour = static_cast<std::uint16_t>(h);
  f.minute = static_cast<std::uint16_t>(mi);
  f.second = static_cast<std::uint16_t>(s);
  f.milliseconds = static_cast<std::uint16_t>(ms);
  return f;
}

struct UtcCase {
  CalendarFields f;
  std::time_t t;
  std::uint16_t dayOfWeek;
};

TEST(CalendarFields, UtcConversionsBothWays) {
  const UtcCase cases[] = {
      {fields(2009, 5, 4, 13, 34, 43), 1241444083, 1},
      {fields(1970, 1, 1), 0, 4},
      {fields(1969, 12, 31, 23, 59, 59), -1, 3},
      {fields(1601, 1, 1), -11644473600LL, 1},
      {fields(9999, 12, 31, 23, 59, 59), 253402300799LL, 5},
      {fields(2000, 2, 29, 12), 951825600, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(utcFieldsToTime(c.f), c.t);
    auto back = timeToUtcFields(c.t);
    ASSERT_TRUE(back);
    auto expected = c.f;
    expected.dayOfWeek = c.dayOfWeek;
    EXPECT_EQ(*back, expected);
  }
}

TEST(CalendarFields, RejectsFieldsThatAreNoInstant) {
  const CalendarFields bad[] = {
      fields(2009, 0, 4),  fields(2009, 13, 4),    fields(2009, 5, 0),          fields(2009, 4, 31),
      fields(2100, 2, 29), fields(1600, 12, 31),   fields(10000, 1, 1),         fields(2009, 5, 4, 24),
      fields(2009, 5, 4, 0, 60), fields(2009, 5, 4, 0, 0, 60), fields(2009, 5, 4, 0, 0, 0, 1000),
  };
  for (const auto& f : bad) {
    SCOPED_TRACE(testing::Message() << f.year << '-' << f.month << '-' << f.day << ' ' << f.hour << ':'
                                    << f.minute << ':' << f.second << '.' << f.milliseconds);
    EXPECT_FALSE(isValid(f));
    EXPECT_FALSE(utcFieldsToTime(f));
    EXPECT_FALSE(fieldsToFileTime(f));
    EXPECT_FALSE(localFieldsToTime(f));
  }
}

TEST(CalendarFields, InstantsOutsideTheRepresentableYearsGiveNoFields) {
  EXPECT_FALSE(timeToUtcFields(-11644473601LL));   // 1600-12-31 23:59:59
  EXPECT_FALSE(timeToUtcFields(253402300800LL));   // 10000-01-01
  EXPECT_FALSE(timeToUtcFields(std::numeric_limits<std::time_t>::min()));
  EXPECT_FALSE(timeToUtcFields(std::numeric_limits<std::time_t>::max()));
}

TEST(CalendarFields, FileTimesKeepMilliseconds) {
  auto start = fileTimeToFields(0);
  ASSERT_TRUE(start);
  EXPECT_EQ(*start, [] {
    auto f = fields(1601, 1, 1);
    f.dayOfWeek = 1;
    return f;
  }());

  const std::uint64_t ft = (1241444083ULL + 11644473600ULL) * 10000000ULL + 1234567ULL;
  auto f = fileTimeToFields(ft);
  ASSERT_TRUE(f);
  auto expected = fields(2009, 5, 4, 13, 34, 43, 123);
  expected.dayOfWeek = 1;
  EXPECT_EQ(*f, expected);
  EXPECT_EQ(fieldsToFileTime(expected), ft - 4567ULL);

  EXPECT_FALSE(fileTimeToFields(0x8000000000000000ULL));
  EXPECT_FALSE(fileTimeToFields((253402300800ULL + 11644473600ULL) * 10000000ULL));  // 10000-01-01
}

TEST(CalendarFields, LocalConversionsUseTheOffsetOfThatInstant) {
  test::ScopedTimeZone tz("America/Sao_Paulo");
  // Brazilian summer time (UTC-2) in December 2015, standard time (UTC-3) in July 2015.
  auto summer = timeToLocalFields(1451044800);  // 2015-12-25 12:00:00 UTC
  ASSERT_TRUE(summer);
  EXPECT_EQ(summer->hour, 10);
  EXPECT_EQ(summer->dayOfWeek, 5);
  auto winter = timeToLocalFields(1435752000);  // 2015-07-01 12:00:00 UTC
  ASSERT_TRUE(winter);
  EXPECT_EQ(winter->hour, 9);

  EXPECT_EQ(localFieldsToTime(fields(2015, 12, 25, 10)), 1451044800);
  EXPECT_EQ(localFieldsToTime(fields(2015, 7, 1, 9)), 1435752000);
}

}  // namespace
}  // namespace qz::timefmt
