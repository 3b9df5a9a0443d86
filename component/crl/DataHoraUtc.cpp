/*
 * Formats the UTC fields as system short date-time text on the first request and caches it in the
 * mutable texto_.
 */
#include "component/crl/DataHoraUtc.h"

#include "platform/time/DateText.h"

namespace qz {

const std::string& DataHoraUtc::texto() const {
  if (texto_.empty()) texto_ = timefmt::systemShortDateTimeText(campos_);
  return texto_;
}

}  // namespace qz
