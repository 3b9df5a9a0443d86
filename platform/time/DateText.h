#pragma once
// The date and time texts the component returns. The user's and the system's locale are Brazilian
// Portuguese: short date dd/MM/yyyy, time HH:mm:ss on a 24-hour clock.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/CalendarFields.h"

namespace qz::timefmt {

// The text given for a date that cannot be represented.
inline constexpr std::string_view kInvalidDateTime = "Invalid DateTime";

// "dd/MM/yyyy" of the fields; no value when they are not a valid date.
std::optional<std::string> dateText(const CalendarFields& f);
// "HH:mm:ss" (24-hour clock) of the fields; no value when they are not a valid time of day.
std::optional<std::string> timeText(const CalendarFields& f);

// Fixed date-time text: "dd/MM/yyyy HH:mm:ss" of the fields as they stand (no time-zone conversion);
// no value when either part cannot be written.
std::optional<std::string> fixedDateTimeText(const CalendarFields& f);

// System short date-time text of UTC fields, not converted: the short date, a blank, the time on a
// 24-hour clock; for pt-BR the same shape as the fixed text. The empty text when the fields are not valid.
std::string systemShortDateTimeText(const CalendarFields& utc);

// Locale date-time text of a UTC instant: converted to the local time of TZ with the offset in force
// at that instant (daylight saving time included), written as the short date, a blank and the time;
// the time is left out when the local time is exactly 00:00:00. kInvalidDateTime when the instant
// has no local date between kMinYear and kMaxYear.
std::string localeDateTimeText(std::time_t utcInstant);
// The same for UTC fields; kInvalidDateTime when they are not valid.
std::string localeDateTimeText(const CalendarFields& utc);

// Local fixed date-time text: the UTC instant converted to the local time of TZ (offset in force at
// that instant) and written with "%d/%m/%Y %H:%M:%S"; kInvalidDateTime when it cannot be represented.
std::string localFixedDateTimeText(std::time_t utcInstant);

}  // namespace qz::timefmt
