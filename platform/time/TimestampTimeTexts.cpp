/*
 * Builds the UTC and the local text of a GeneralizedTime generation time. scanInt copies what
 * scanf does for one "%Nd" conversion, and all six conversions share one position that moves
 * forward. asField narrows each number to uint16, and utcFieldsToTime then rejects any set of
 * fields that is not a real instant. The local text comes from localFixedDateTimeText, and the UTC
 * text from dateText and timeText applied to the fields as read. Any exception is turned into a
 * fresh result, so texts written before the throw are not returned.
 */
#include "platform/time/TimestampTimeTexts.h"

#include <array>
#include <exception>
#include <optional>

#include "platform/time/CalendarFields.h"
#include "platform/time/DateText.h"

namespace qz::timefmt {
namespace {

bool isScanfSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One "%<width>d" conversion: white space is skipped (and not counted), then an optional sign and
// digits, at most `width` characters in all. No value on a matching failure.
std::optional<long> scanInt(std::string_view text, std::size_t& pos, std::size_t width) {
  while (pos < text.size() && isScanfSpace(text[pos])) ++pos;
  // used counts the sign and the digits but not the skipped white space, which matches the scanf
  // width. With width 2, "  -12" reads -1 and leaves "2" for the next field.
  std::size_t used = 0;
  bool negative = false;
  if (pos < text.size() && used < width && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
    ++used;
  }
  long value = 0;
  std::size_t digits = 0;
  while (pos < text.size() && used < width && isDigit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++used;
    ++digits;
  }
  // A sign alone, or no digits at all, is a matching failure.
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::uint16_t> asField(long v) {
  // Negative values such as a month of "-1" are rejected before the cast, and the upper bound
  // makes the cast lossless.
  if (v < 0 || v > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

}  // namespace

TimestampTimeTexts timestampTimeTexts(std::string_view generalizedTime) noexcept {
  TimestampTimeTexts out;
  try {
    // Reading "20240102030405Z" gives 2024, 1, 2, 3, 4, 5, and the zone letter and anything after
    // it are never read.
    static constexpr std::array<std::size_t, 6> kWidths = {4, 2, 2, 2, 2, 2};
    std::array<long, 6> values{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < kWidths.size(); ++i) {
      const auto v = scanInt(generalizedTime, pos, kWidths[i]);
      if (!v) {
        out.result = kTimestampTextsOk;  // no complete time: nothing to show
        return out;
      }
      values[i] = *v;
    }
    CalendarFields f;
    std::array<std::uint16_t*, 6> targets = {&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const auto field = asField(values[i]);
      if (!field) {
        out.result = kTimestampTextsOk;
        return out;
      }
      *targets[i] = *field;
    }
    // Fields that are no real instant, such as month 13 or year 1500, end here with
    // kTimestampTextsOk and both texts empty.
    const auto instant = utcFieldsToTime(f);
    if (!instant) {
      out.result = kTimestampTextsOk;
      return out;
    }
    out.localText = localFixedDateTimeText(*instant);
    const auto date = dateText(f);
    const auto time = timeText(f);
    if (!date || !time) {
      // The local text was already filled in, so it is cleared here to keep both texts empty on a
      // failure result.
      out.localText.clear();
      out.result = kTimestampTextsWriteFailed;
      return out;
    }
    out.utcText = *date + " " + *time;
    out.result = kTimestampTextsOk;
    return out;
  } catch (...) {
    // A new value is built instead of reusing out, so no text that was partly filled reaches the
    // caller.
    TimestampTimeTexts failed;
    failed.result = kTimestampTextsException;
    return failed;
  }
}

}  // namespace qz::timefmt
