#pragma once
// Reading a date text that a caller gives (a certificate's verification date): the pt-BR short date,
// optionally followed by a time.
#include <optional>
#include <string_view>

#include "platform/time/CalendarFields.h"

namespace qz::timefmt {

// Accepts, with optional blanks before and after:
//   d/M/yyyy                 (the time of day is 00:00:00)
//   d/M/yyyy H:mm            (seconds 0)
//   d/M/yyyy H:mm:ss
// Day, month, hour, minute and second take one or two digits, the year exactly four; one or more
// blanks separate the date from the time. The date must exist and lie in kMinYear..kMaxYear, and the
// time must be a valid time of day. Anything else (other separators, signs, junk after the text)
// gives no value. The fields come back as they stand, with their day of week and 0 milliseconds;
// the caller decides whether they are local time or UTC.
std::optional<CalendarFields> parseDateTimeText(std::string_view text);

}  // namespace qz::timefmt
