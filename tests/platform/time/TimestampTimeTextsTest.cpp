#include "platform/time/TimestampTimeTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/time/ScopedTimeZone.h"

namespace qz::timefmt {
namespace {

struct Case {
  const char* name;
  std::string genTime;
  const char* utc;
  const char* local;
};

TEST(TimestampTimeTexts, BothTextsFromTheGenerationTime) {
  test::ScopedTimeZone tz("America/Sao_Paulo");
  const Case cases[] = {
      {"plain", "20090504133443Z", "04/05/2009 13:34:43", "04/05/2009 10:34:43"},
      {"fractions", "20090504133443.123Z", "04/05/2009 13:34:43", "04/05/2009 10:34:43"},
      {"no zone letter", "20090504133443", "04/05/2009 13:34:43", "04/05/2009 10:34:43"},
      {"summer time 2015", "20151225120000Z", "25/12/2015 12:00:00", "25/12/2015 10:00:00"},
      {"crosses midnight", "20150701020000Z", "01/07/2015 02:00:00", "30/06/2015 23:00:00"},
      {"blanks skipped like scanf", " 2009 05 04 13 34 43Z", "04/05/2009 13:34:43", "04/05/2009 10:34:43"},
      {"local date before 1601", "16010101000000Z", "01/01/1601 00:00:00", "Invalid DateTime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = timestampTimeTexts(c.genTime);
    EXPECT_EQ(r.result, kTimestampTextsOk);
    EXPECT_EQ(r.utcText, c.utc);
    EXPECT_EQ(r.localText, c.local);
  }
}

TEST(TimestampTimeTexts, NoInstantGivesSuccessWithoutTexts) {
  test::ScopedTimeZone tz("America/Sao_Paulo");
  const char* cases[] = {
      "",                  // nothing
      "2009050413",        // minutes and seconds missing
      "200905041334",      // seconds missing
      "20090231120000Z",   // 31 February
      "20091304120000Z",   // month 13
      "20090504243000Z",   // hour 24
      "20090504123060Z",   // second 60
      "16001231235959Z",   // before 1601
      "2009-05-04T13:34:43Z",  // "-05" reads as a negative month
      "Z20090504133443",   // no number at all
  };
  for (const char* genTime : cases) {
    SCOPED_TRACE(genTime);
    const auto r = timestampTimeTexts(genTime);
    EXPECT_EQ(r.result, kTimestampTextsOk);
    EXPECT_EQ(r.utcText, "");
    EXPECT_EQ(r.localText, "");
  }
}

TEST(TimestampTimeTexts, NeverReadsPastTheGivenLength) {
  test::ScopedTimeZone tz("UTC");
  // The seconds field is cut after one digit; the digit beyond the length must not be read.
  const std::string buffer = "2009050413344399";
  auto r = timestampTimeTexts(std::string_view(buffer.data(), 13));
  EXPECT_EQ(r.result, kTimestampTextsOk);
  EXPECT_EQ(r.utcText, "04/05/2009 13:34:04");
  EXPECT_EQ(r.localText, "04/05/2009 13:34:04");

  r = timestampTimeTexts(std::string_view(buffer.data(), 12));
  EXPECT_EQ(r.result, kTimestampTextsOk);
  EXPECT_EQ(r.utcText, "");
}

}  // namespace
}  // namespace qz::timefmt
