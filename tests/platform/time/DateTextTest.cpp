#include "platform/time/DateText.h"

#include <gtest/gtest.h>

#include "tests/platform/time/ScopedTimeZone.h"

namespace qz::timefmt {
namespace {

CalendarFields fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  CalendarFields f;
  f.year = static_cast<std::uint16_t>(y);
  f.month = static_cast<std::uint16_t>(mo);
  f.day = static_cast<std::uint16_t>(d);
  f.hour = static_cast<std::uint16_t>(h);
  f.minute = static_cast<std::uint16_t>(mi);
  f.second = static_cast<std::uint16_t>(s);
  return f;
}

TEST(DateText, FixedTextIsZeroPaddedAndNotConverted) {
  test::ScopedTimeZone tz("America/Sao_Paulo");
  EXPECT_EQ(fixedDateTimeText(fields(2009, 5, 4, 13, 34, 43)), "04/05/2009 13:34:43");
  EXPECT_EQ(fixedDateTimeText(fields(1601, 1, 1)), "01/01/1601 00:00:00");
  EXPECT_EQ(fixedDateTimeText(fields(9999, 12, 31, 23, 59, 59)), "31/12/9999 23:59:59");
  EXPECT_EQ(systemShortDateTimeText(fields(2009, 5, 4, 13, 34, 43)), "04/05/2009 13:34:43");
  EXPECT_EQ(systemShortDateTimeText(fields(2009, 5, 4)), "04/05/2009 00:00:00");
}

TEST(DateText, InvalidFieldsAreNotWritten) {
  EXPECT_FALSE(dateText(fields(2009, 2, 30)));
  EXPECT_TRUE(timeText(fields(2009, 2, 30, 12)));
  EXPECT_FALSE(timeText(fields(2009, 5, 4, 24)));
  EXPECT_TRUE(dateText(fields(2009, 5, 4, 24)));
  EXPECT_FALSE(fixedDateTimeText(fields(2009, 5, 4, 24)));
  EXPECT_EQ(systemShortDateTimeText(fields(2009, 13, 1)), "");
}

struct LocaleCase {
  const char* name;
  std::time_t utc;
  const char* expected;
};

TEST(DateText, LocaleTextConvertsWithTheOffsetOfTheInstant) {
  test::ScopedTimeZone tz("America/Sao_Paulo");
  const LocaleCase cases[] = {
      {"summer time 2015 (UTC-2)", 1451044800, "25/12/2015 10:00:00"},
      {"standard time 2015 (UTC-3)", 1435752000, "01/07/2015 09:00:00"},
      {"local midnight in standard time", 1435719600, "01/07/2015"},
      {"local midnight in summer time", 1448935200, "01/12/2015"},
      {"one second after local midnight", 1448935201, "01/12/2015 00:00:01"},
      {"UTC midnight is not local midnight", 1435708800, "30/06/2015 21:00:00"},
      {"past the year 9999", 253402300800LL + 86400, "Invalid DateTime"},
      {"before the year 1601", -11644473600LL - 86400 * 400LL, "Invalid DateTime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(localeDateTimeText(c.utc), c.expected);
  }
  EXPECT_EQ(localeDateTimeText(fields(2015, 12, 25, 12)), "25/12/2015 10:00:00");
  EXPECT_EQ(localeDateTimeText(fields(2015, 12, 32, 12)), "Invalid DateTime");
}

TEST(DateText, LocaleTextFollowsTz) {
  test::ScopedTimeZone tz("UTC");
  EXPECT_EQ(localeDateTimeText(1451044800), "25/12/2015 12:00:00");
  EXPECT_EQ(localeDateTimeText(1451001600), "25/12/2015");
}

TEST(DateText, LocalFixedTextAlwaysHasTheTime) {
  test::ScopedTimeZone tz("America/Sao_Paulo");
  EXPECT_EQ(localFixedDateTimeText(1451044800), "25/12/2015 10:00:00");
  EXPECT_EQ(localFixedDateTimeText(1435752000), "01/07/2015 09:00:00");
  EXPECT_EQ(localFixedDateTimeText(1448935200), "01/12/2015 00:00:00");
  EXPECT_EQ(localFixedDateTimeText(1241444083), "04/05/2009 10:34:43");
  EXPECT_EQ(localFixedDateTimeText(253402300800LL + 86400), "Invalid DateTime");
}

}  // namespace
}  // namespace qz::timefmt
