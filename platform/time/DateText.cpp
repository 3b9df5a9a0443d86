/*
 * Turns calendar fields and UTC instants into the pt-BR date and time texts. dateText and timeText
 * check the fields first, then write fixed-width numbers with snprintf. fixedDateTimeText and the
 * locale functions join the two parts with a single blank. The locale and local-fixed functions
 * first move a UTC instant into the local time of TZ. localeDateTimeText does this through
 * timeToLocalFields, and localFixedDateTimeText through localtime_r and strftime. Either gives
 * kInvalidDateTime when the conversion or the year range fails.
 */
#include "platform/time/DateText.h"

#include <array>
#include <cstdio>

namespace qz::timefmt {

std::optional<std::string> dateText(const CalendarFields& f) {
  if (!isValidDate(f)) return std::nullopt;
  std::array<char, 16> buf{};
  const int n = std::snprintf(buf.data(), buf.size(), "%02u/%02u/%04u", unsigned{f.day}, unsigned{f.month},
                              unsigned{f.year});
  // A valid date always writes "dd/MM/yyyy", which is 10 characters, because the year lies in
  // 1601..9999: day 5, month 3, year 2024 gives "05/03/2024". Any other count, including a
  // negative snprintf result, gives no value.
  if (n != 10) return std::nullopt;
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::optional<std::string> timeText(const CalendarFields& f) {
  if (!isValidTime(f)) return std::nullopt;
  std::array<char, 16> buf{};
  const int n = std::snprintf(buf.data(), buf.size(), "%02u:%02u:%02u", unsigned{f.hour}, unsigned{f.minute},
                              unsigned{f.second});
  // A valid time writes exactly "HH:mm:ss", 8 characters, for example 9:05:07 gives "09:05:07".
  if (n != 8) return std::nullopt;
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

std::optional<std::string> fixedDateTimeText(const CalendarFields& f) {
  auto date = dateText(f);
  auto time = timeText(f);
  if (!date || !time) return std::nullopt;
  return *date + " " + *time;
}

// The fields are written as they stand, with no time-zone conversion, and an invalid date or time
// gives the empty text rather than kInvalidDateTime.
std::string systemShortDateTimeText(const CalendarFields& utc) { return fixedDateTimeText(utc).value_or(""); }

std::string localeDateTimeText(std::time_t utcInstant) {
  const auto local = timeToLocalFields(utcInstant);
  if (!local) return std::string(kInvalidDateTime);
  auto date = dateText(*local);
  if (!date) return std::string(kInvalidDateTime);
  // Local midnight drops the time part. For example, 2024-03-05 03:00:00 UTC in a zone three hours
  // behind UTC with no daylight saving becomes local 00:00:00, so the text is just "05/03/2024".
  if (local->hour == 0 && local->minute == 0 && local->second == 0) return *date;
  auto time = timeText(*local);
  if (!time) return std::string(kInvalidDateTime);
  return *date + " " + *time;
}

std::string localeDateTimeText(const CalendarFields& utc) {
  // utcFieldsToTime drops the milliseconds, so two fields that differ only in milliseconds give
  // the same text.
  const auto t = utcFieldsToTime(utc);
  if (!t) return std::string(kInvalidDateTime);
  return localeDateTimeText(*t);
}

std::string localFixedDateTimeText(std::time_t utcInstant) {
  std::tm tm{};
  if (::localtime_r(&utcInstant, &tm) == nullptr) return std::string(kInvalidDateTime);
  // tm_year counts from 1900, and it is widened before the addition so that it cannot overflow
  // int. The range check mirrors the one timeToLocalFields applies.
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  if (year < kMinYear || year > kMaxYear) return std::string(kInvalidDateTime);
  std::array<char, 64> buf{};
  const std::size_t n = std::strftime(buf.data(), buf.size(), "%d/%m/%Y %H:%M:%S", &tm);
  // strftime returns 0 when the text does not fit in the buffer, and that case is reported as an
  // invalid date.
  if (n == 0) return std::string(kInvalidDateTime);
  return std::string(buf.data(), n);
}

}  // namespace qz::timefmt
