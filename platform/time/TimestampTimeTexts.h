#pragma once
// The two time texts of a timestamp's generation time (an RFC 3161 GeneralizedTime text).
#include <cstdint>
#include <string>
#include <string_view>

namespace qz::timefmt {

inline constexpr std::int32_t kTimestampTextsOk = 1;
inline constexpr std::int32_t kTimestampTextsWriteFailed = -30022;
inline constexpr std::int32_t kTimestampTextsException = -30038;

struct TimestampTimeTexts {
  std::int32_t result = 0;
  std::string utcText;    // "dd/MM/yyyy HH:mm:ss" of the generation time as written (UTC)
  std::string localText;  // the same instant in the local time of TZ, "%d/%m/%Y %H:%M:%S"
};

// Reads year (up to four digits), then month, day, hour, minute and second (up to two digits each)
// the way scanf reads "%4d%2d%2d%2d%2d%2d"; fractions of a second and the zone letter are ignored.
// - A text that does not give all six numbers, or numbers that are no real UTC instant in
//   1601..9999, gives kTimestampTextsOk with both texts empty (there is no time to show).
// - Otherwise both texts are filled and the result is kTimestampTextsOk. The local text uses the
//   offset from UTC in force at that instant; it is "Invalid DateTime" when the local date falls
//   outside 1601..9999.
// - kTimestampTextsWriteFailed when a part of the UTC text cannot be written, kTimestampTextsException
//   when something throws (memory). On any result other than kTimestampTextsOk both texts are empty.
// Never reads past the end of `generalizedTime`.
TimestampTimeTexts timestampTimeTexts(std::string_view generalizedTime) noexcept;

}  // namespace qz::timefmt
