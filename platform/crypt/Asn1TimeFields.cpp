/*
 * Turns an ASN1_TIME into calendar fields by letting OpenSSL convert it to a struct tm. It then
 * checks the year range and the field values, and adds the weekday and the milliseconds, which
 * struct tm cannot hold.
 */
#include "platform/crypt/Asn1TimeFields.h"

#include <openssl/err.h>

namespace qz::crypt {
namespace {

// Milliseconds of "YYYYMMDDHHMMSS.fff...": the first three digits of the fraction.
std::uint16_t fractionMilliseconds(const ASN1_TIME* time) {
  if (ASN1_STRING_type(time) != V_ASN1_GENERALIZEDTIME) return 0;
  const unsigned char* data = ASN1_STRING_get0_data(time);
  const int length = ASN1_STRING_length(time);
  if (data == nullptr || length <= 15) return 0;
  // The fourteen digits YYYYMMDDHHMMSS put the fraction's separator at index 14, with the fraction
  // digits starting at 15.
  if (data[14] != '.' && data[14] != ',') return 0;
  unsigned ms = 0;
  int digits = 0;
  for (int i = 15; i < length && digits < 3 && data[i] >= '0' && data[i] <= '9'; ++i, ++digits) {
    ms = ms * 10 + static_cast<unsigned>(data[i] - '0');
  }
  // Short fractions are scaled up: ".5" reads as 5, then becomes 50 and then 500 ms; digits past
  // the third are ignored.
  for (; digits < 3; ++digits) ms *= 10;
  return static_cast<std::uint16_t>(ms);
}

}  // namespace

std::optional<timefmt::CalendarFields> asn1TimeToFields(const ASN1_TIME* time) {
  if (time == nullptr) return std::nullopt;
  std::tm tm{};
  // The mark keeps errors that OpenSSL queues for a malformed time from staying in the error queue
  // for later callers.
  ERR_set_mark();
  const int converted = ASN1_TIME_to_tm(time, &tm);
  ERR_pop_to_mark();
  if (converted != 1) return std::nullopt;
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  if (year < timefmt::kMinYear || year > timefmt::kMaxYear) return std::nullopt;
  timefmt::CalendarFields f;
  f.year = static_cast<std::uint16_t>(year);
  f.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  f.day = static_cast<std::uint16_t>(tm.tm_mday);
  f.hour = static_cast<std::uint16_t>(tm.tm_hour);
  f.minute = static_cast<std::uint16_t>(tm.tm_min);
  f.second = static_cast<std::uint16_t>(tm.tm_sec);
  if (!timefmt::isValid(f)) return std::nullopt;
  f.dayOfWeek = timefmt::dayOfWeekOf(f.year, f.month, f.day);
  f.milliseconds = fractionMilliseconds(time);
  return f;
}

std::optional<std::time_t> asn1TimeToTime(const ASN1_TIME* time) {
  const auto f = asn1TimeToFields(time);
  if (!f) return std::nullopt;
  return timefmt::utcFieldsToTime(*f);
}

}  // namespace qz::crypt
