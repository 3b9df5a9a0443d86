/*
 * Tests the conversion of ASN.1 UTCTime and GeneralizedTime values into calendar fields and into a
 * time_t. makeTime builds a raw ASN.1 string of the chosen type so that text OpenSSL would itself
 * refuse can still be passed in. Accepted values are checked field by field, including
 * milliseconds and day of week. Refused values must give empty results without leaving anything in
 * the OpenSSL error queue.
 */
#include "platform/crypt/Asn1TimeFields.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>

namespace qz::crypt {
namespace {

Asn1TimePtr makeTime(int type, const std::string& text) {
  Asn1TimePtr t(ASN1_STRING_type_new(type));
  EXPECT_EQ(ASN1_STRING_set(t.get(), text.data(), static_cast<int>(text.size())), 1);
  return t;
}

TEST(Asn1TimeFields, ReadsUtcTimeAndGeneralizedTime) {
  struct Case {
    int type;
    const char* text;
    int year, month, day, hour, minute, second, ms, dayOfWeek;
  };
  // Two-digit UTCTime years 50 to 99 map to 19xx and 00 to 49 to 20xx, so 50 gives 1950 and 49
  // gives 2049. Day of week counts from Sunday as 0, so Monday 2009-05-04 gives 1.
  const Case cases[] = {
      {V_ASN1_UTCTIME, "090504133443Z", 2009, 5, 4, 13, 34, 43, 0, 1},
      {V_ASN1_UTCTIME, "500101000000Z", 1950, 1, 1, 0, 0, 0, 0, 0},
      {V_ASN1_UTCTIME, "491231235959Z", 2049, 12, 31, 23, 59, 59, 0, 5},
      {V_ASN1_GENERALIZEDTIME, "20090504133443Z", 2009, 5, 4, 13, 34, 43, 0, 1},
      {V_ASN1_GENERALIZEDTIME, "20090504133443.5Z", 2009, 5, 4, 13, 34, 43, 500, 1},
      {V_ASN1_GENERALIZEDTIME, "20090504133443.123456Z", 2009, 5, 4, 13, 34, 43, 123, 1},
      {V_ASN1_GENERALIZEDTIME, "16010101000000Z", 1601, 1, 1, 0, 0, 0, 0, 1},
      {V_ASN1_GENERALIZEDTIME, "99991231235959Z", 9999, 12, 31, 23, 59, 59, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto t = makeTime(c.type, c.text);
    const auto f = asn1TimeToFields(t.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->year, c.year);
    EXPECT_EQ(f->month, c.month);
    EXPECT_EQ(f->day, c.day);
    EXPECT_EQ(f->hour, c.hour);
    EXPECT_EQ(f->minute, c.minute);
    EXPECT_EQ(f->second, c.second);
    EXPECT_EQ(f->milliseconds, c.ms);
    EXPECT_EQ(f->dayOfWeek, c.dayOfWeek);
  }
  // 2009-05-04 is 14368 days after the epoch, and 14368 × 86400 + 13 × 3600 + 34 × 60 + 43 =
  // 1241444083.
  EXPECT_EQ(asn1TimeToTime(makeTime(V_ASN1_UTCTIME, "090504133443Z").get()), 1241444083);
}

TEST(Asn1TimeFields, RejectsMalformedAndUnrepresentableTimes) {
  ERR_clear_error();
  struct Case {
    int type;
    const char* text;
  };
  const Case cases[] = {
      {V_ASN1_GENERALIZEDTIME, "16001231235959Z"},
      {V_ASN1_GENERALIZEDTIME, "2009050413344Z"},
      {V_ASN1_GENERALIZEDTIME, "20090231133443Z"},
      {V_ASN1_GENERALIZEDTIME, "20091304133443Z"},
      {V_ASN1_UTCTIME, "0905041334"},
      {V_ASN1_UTCTIME, "abcdefghijklZ"},
      {V_ASN1_UTCTIME, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto t = makeTime(c.type, c.text);
    EXPECT_FALSE(asn1TimeToFields(t.get()));
    EXPECT_FALSE(asn1TimeToTime(t.get()));
  }
  EXPECT_FALSE(asn1TimeToFields(nullptr));
  // A refused value must leave no entry in the OpenSSL error queue, which ERR_clear_error emptied
  // at the start.
  EXPECT_EQ(ERR_peek_error(), 0UL);
}

}  // namespace
}  // namespace qz::crypt
