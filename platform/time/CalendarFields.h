#pragma once
// Calendar fields of an instant, the shape every date of the component travels in, and their
// conversions to and from seconds since 1970 (UTC or the local time of TZ) and to and from file
// times (100-nanosecond units since 1 January 1601, UTC).
#include <cstdint>
#include <ctime>
#include <optional>

namespace qz::timefmt {

struct CalendarFields {
  std::uint16_t year = 0;
  std::uint16_t month = 0;      // 1..12
  std::uint16_t dayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
  std::uint16_t day = 0;        // 1..31
  std::uint16_t hour = 0;       // 0..23
  std::uint16_t minute = 0;     // 0..59
  std::uint16_t second = 0;     // 0..59
  std::uint16_t milliseconds = 0;

  friend bool operator==(const CalendarFields&, const CalendarFields&) = default;
};

// The years the component can represent.
inline constexpr int kMinYear = 1601;
inline constexpr int kMaxYear = 9999;

// A real calendar date between kMinYear and kMaxYear (day within its month, leap years counted).
bool isValidDate(const CalendarFields& f);
// hour < 24, minute < 60, second < 60, milliseconds < 1000.
bool isValidTime(const CalendarFields& f);
// Both of the above; dayOfWeek is never looked at.
bool isValid(const CalendarFields& f);

// 0 = Sunday .. 6 = Saturday, for a valid date.
std::uint16_t dayOfWeekOf(int year, int month, int day);

// Fields taken as UTC -> seconds since 1970. No value when the fields are not valid. Milliseconds are dropped.
std::optional<std::time_t> utcFieldsToTime(const CalendarFields& f);
// Seconds since 1970 -> UTC fields (with the day of week). No value outside kMinYear..kMaxYear.
std::optional<CalendarFields> timeToUtcFields(std::time_t t);

// Fields taken as local time of TZ -> seconds since 1970; the C library resolves daylight saving time
// for that very date. No value when the fields are not valid or the local time cannot be converted.
std::optional<std::time_t> localFieldsToTime(const CalendarFields& f);
// Seconds since 1970 -> local fields of TZ, with the offset in force at that instant.
// No value outside kMinYear..kMaxYear.
std::optional<CalendarFields> timeToLocalFields(std::time_t t);

// File time (100-nanosecond units since 1601-01-01 UTC) -> UTC fields, milliseconds kept.
// No value beyond kMaxYear (or for the values the platform never accepted, 2^63 and above).
std::optional<CalendarFields> fileTimeToFields(std::uint64_t fileTime);
// UTC fields -> file time. No value when the fields are not valid.
std::optional<std::uint64_t> fieldsToFileTime(const CalendarFields& f);

}  // namespace qz::timefmt
