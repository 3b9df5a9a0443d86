#pragma once
// A UTC instant as calendar fields, not converted to local time, with the system locale it was
// taken under; its text is the system short date-time text.
#include <cstdint>
#include <string>

#include "platform/time/CalendarFields.h"

namespace qz {

class DataHoraUtc {
 public:
  // The system default locale: Brazilian Portuguese.
  static constexpr std::uint32_t kLocalePtBr = 0x0416;

  explicit DataHoraUtc(const timefmt::CalendarFields& fields, std::uint32_t locale = kLocalePtBr)
      : campos_(fields), locale_(locale) {}

  const timefmt::CalendarFields& campos() const { return campos_; }
  std::uint32_t locale() const { return locale_; }
  // "dd/MM/yyyy HH:mm:ss" of the UTC fields, written once and kept.
  const std::string& texto() const;

 private:
  timefmt::CalendarFields campos_;
  std::uint32_t locale_;
  mutable std::string texto_;
};

}  // namespace qz
