/*
 * Reads a pt-BR short date, optionally followed by a time, with a Cursor whose only state is a
 * position that moves forward and stays within the string_view. parseDateTimeText reads the day,
 * month and year in turn. If anything other than blanks follows the date, it needs at least one
 * blank, an hour, a colon, two minute digits, optional ":ss" and nothing but blanks after that.
 * The time ranges are checked before those fields are stored. isValid then checks the whole value,
 * and the day of week is filled in last.
 */
#include "platform/time/DateTextParser.h"

#include <cstddef>

namespace qz::timefmt {
namespace {

// A cursor over the text that never reads past its end.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }

  bool take(char c) {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  // Returns how many blanks it skipped, so that the caller can require at least one blank between
  // the date and the time.
  std::size_t skipBlanks() {
    std::size_t n = 0;
    while (!atEnd() && text_[pos_] == ' ') {
      ++pos_;
      ++n;
    }
    return n;
  }

  // Between minDigits and maxDigits decimal digits; no value otherwise.
  std::optional<unsigned> number(std::size_t minDigits, std::size_t maxDigits) {
    unsigned value = 0;
    std::size_t count = 0;
    // At most maxDigits digits are read (four at most in this file), so value cannot overflow
    // unsigned.
    while (count < maxDigits && !atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + static_cast<unsigned>(text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    if (count < minDigits) return std::nullopt;
    // More digits than allowed make the field invalid, not a shorter field followed by junk.
    if (!atEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') return std::nullopt;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<CalendarFields> parseDateTimeText(std::string_view text) {
  Cursor c(text);
  c.skipBlanks();
  const auto day = c.number(1, 2);
  if (!day || !c.take('/')) return std::nullopt;
  const auto month = c.number(1, 2);
  if (!month || !c.take('/')) return std::nullopt;
  // The year needs exactly four digits: "20" fails the minimum, and "20200" fails the extra-digit
  // check inside number.
  const auto year = c.number(4, 4);
  if (!year) return std::nullopt;

  CalendarFields f;
  f.year = static_cast<std::uint16_t>(*year);
  f.month = static_cast<std::uint16_t>(*month);
  f.day = static_cast<std::uint16_t>(*day);

  const std::size_t blanks = c.skipBlanks();
  if (!c.atEnd()) {
    // Text that runs straight on from the year, such as "01/01/2020x", has no blank to separate it
    // and is rejected.
    if (blanks == 0) return std::nullopt;
    const auto hour = c.number(1, 2);
    if (!hour || !c.take(':')) return std::nullopt;
    // The minute needs two digits, so "10:5" gives no value, while "9:05" is accepted.
    const auto minute = c.number(2, 2);
    if (!minute) return std::nullopt;
    unsigned second = 0;
    if (c.take(':')) {
      const auto s = c.number(2, 2);
      if (!s) return std::nullopt;
      second = *s;
    }
    c.skipBlanks();
    if (!c.atEnd()) return std::nullopt;
    // Two digits can reach 99, so the ranges are checked here, for example "24:00" is rejected.
    if (*hour > 23 || *minute > 59 || second > 59) return std::nullopt;
    f.hour = static_cast<std::uint16_t>(*hour);
    f.minute = static_cast<std::uint16_t>(*minute);
    f.second = static_cast<std::uint16_t>(second);
  }
  // Checks that the date exists and lies in kMinYear..kMaxYear, so "30/02/2020" fails here even
  // though every field parsed.
  if (!isValid(f)) return std::nullopt;
  // The day of week is filled in only after validation, because dayOfWeekOf is defined for valid
  // dates only.
  f.dayOfWeek = dayOfWeekOf(f.year, f.month, f.day);
  return f;
}

}  // namespace qz::timefmt
