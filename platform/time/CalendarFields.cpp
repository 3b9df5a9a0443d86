/*
 * Converts between broken-down calendar fields and either time_t seconds or ticks of 100
 * nanoseconds since 1601. UTC conversions go through std::chrono civil-day arithmetic, and local
 * ones through mktime and localtime_r. Conversions to or from fields return no value when the year
 * falls outside kMinYear to kMaxYear, and fields are validated before they are converted.
 */
#include "platform/time/CalendarFields.h"

#include <chrono>
#include <cstdint>
#include <limits>

namespace qz::timefmt {
namespace {

static_assert(sizeof(std::time_t) >= 8, "dates up to the year 9999 need a 64-bit time_t");

constexpr std::int64_t kSecondsPerDay = 86400;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600LL;
constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
constexpr std::uint64_t kTicksPerMillisecond = 10000ULL;

// Returns days since 1970-01-01 in the proleptic Gregorian calendar: 1970-01-02 gives 1 and
// 1969-12-31 gives -1.
std::int64_t daysFromCivil(int y, int m, int d) {
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  return sys_days{ymd}.time_since_epoch().count();
}

std::optional<CalendarFields> fieldsFromSeconds(std::int64_t seconds, std::uint16_t milliseconds) {
  using namespace std::chrono;
  // Division truncates toward zero, so a negative remainder is moved into the previous day: -1
  // second gives days -1 and rest 86399, which is 1969-12-31 23:59:59.
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  // Keep the day count well inside what the calendar types hold before converting.
  if (days < daysFromCivil(kMinYear, 1, 1) || days > daysFromCivil(kMaxYear, 12, 31)) return std::nullopt;
  const sys_days sd{std::chrono::days{days}};
  const year_month_day ymd{sd};
  CalendarFields f;
  f.year = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
  f.month = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
  f.day = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
  // c_encoding counts Sunday as 0, the same as tm_wday; 1970-01-01 gives 4 (Thursday).
  f.dayOfWeek = static_cast<std::uint16_t>(weekday{sd}.c_encoding());
  f.hour = static_cast<std::uint16_t>(rest / 3600);
  f.minute = static_cast<std::uint16_t>((rest % 3600) / 60);
  f.second = static_cast<std::uint16_t>(rest % 60);
  f.milliseconds = milliseconds;
  return f;
}

std::optional<CalendarFields> fieldsFromTm(const std::tm& tm) {
  const long long y = static_cast<long long>(tm.tm_year) + 1900;
  if (y < kMinYear || y > kMaxYear) return std::nullopt;
  CalendarFields f;
  f.year = static_cast<std::uint16_t>(y);
  f.month = static_cast<std::uint16_t>(tm.tm_mon + 1);
  f.day = static_cast<std::uint16_t>(tm.tm_mday);
  f.dayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
  f.hour = static_cast<std::uint16_t>(tm.tm_hour);
  f.minute = static_cast<std::uint16_t>(tm.tm_min);
  // A leap second as the C library may report it is folded into the last second of the minute.
  f.second = static_cast<std::uint16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  return f;
}

}  // namespace

bool isValidDate(const CalendarFields& f) {
  if (f.year < kMinYear || f.year > kMaxYear) return false;
  if (f.month < 1 || f.month > 12 || f.day < 1) return false;
  using namespace std::chrono;
  const year_month_day ymd{year{f.year}, month{f.month}, day{f.day}};
  return ymd.ok();
}

bool isValidTime(const CalendarFields& f) {
  // Seconds stop at 59, so these fields cannot hold a leap second.
  return f.hour < 24 && f.minute < 60 && f.second < 60 && f.milliseconds < 1000;
}

bool isValid(const CalendarFields& f) { return isValidDate(f) && isValidTime(f); }

std::uint16_t dayOfWeekOf(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days sd{days{daysFromCivil(year, month, day)}};
  return static_cast<std::uint16_t>(weekday{sd}.c_encoding());
}

std::optional<std::time_t> utcFieldsToTime(const CalendarFields& f) {
  if (!isValid(f)) return std::nullopt;
  const std::int64_t days = daysFromCivil(f.year, f.month, f.day);
  // Milliseconds are dropped. For example, 1970-01-02 03:04:05 gives 86400 + 10800 + 240 + 5 =
  // 97445.
  return static_cast<std::time_t>(days * kSecondsPerDay + f.hour * 3600 + f.minute * 60 + f.second);
}

std::optional<CalendarFields> timeToUtcFields(std::time_t t) {
  return fieldsFromSeconds(static_cast<std::int64_t>(t), 0);
}

std::optional<std::time_t> localFieldsToTime(const CalendarFields& f) {
  if (!isValid(f)) return std::nullopt;
  std::tm tm{};
  tm.tm_year = f.year - 1900;
  tm.tm_mon = f.month - 1;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  // tm_isdst -1 leaves it to mktime to decide whether daylight saving time was in force at that
  // local time.
  tm.tm_isdst = -1;
  tm.tm_wday = -1;  // mktime sets it on success: -1 is also a valid instant, so this tells them apart.
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) && tm.tm_wday == -1) return std::nullopt;
  return t;
}

std::optional<CalendarFields> timeToLocalFields(std::time_t t) {
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr) return std::nullopt;
  return fieldsFromTm(tm);
}

std::optional<CalendarFields> fileTimeToFields(std::uint64_t fileTime) {
  // Ticks above INT64_MAX are refused. Otherwise, dividing by 10,000,000 gives seconds since 1601,
  // and subtracting 11644473600 moves them to 1970, so 116444736000000000 ticks is 1970-01-01
  // 00:00:00.000.
  if (fileTime > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  const std::int64_t seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond) - kEpochDifference;
  // The part below a second is truncated to whole milliseconds: 12345 leftover ticks give 1 ms.
  const auto ms = static_cast<std::uint16_t>((fileTime % kTicksPerSecond) / kTicksPerMillisecond);
  return fieldsFromSeconds(seconds, ms);
}

std::optional<std::uint64_t> fieldsToFileTime(const CalendarFields& f) {
  const auto t = utcFieldsToTime(f);
  if (!t) return std::nullopt;
  // Adds the 1601 offset back and scales to ticks, putting back the milliseconds that the time_t
  // conversion dropped.
  const auto seconds = static_cast<std::uint64_t>(static_cast<std::int64_t>(*t) + kEpochDifference);
  return seconds * kTicksPerSecond + f.milliseconds * kTicksPerMillisecond;
}

}  // namespace qz::timefmt
