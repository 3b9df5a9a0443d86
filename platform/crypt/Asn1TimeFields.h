#pragma once
// OpenSSL ASN1_TIME (UTCTime or GeneralizedTime) -> calendar fields.
#include <ctime>
#include <optional>

#include "platform/crypt/OpenSslHandles.h"
#include "platform/time/CalendarFields.h"

namespace qz::crypt {

// The UTC fields of the time (a zone offset, where one is written, is applied), with the day of week,
// and the milliseconds of a GeneralizedTime's fraction of a second. No value for a null or malformed
// time, or one outside the years 1601..9999.
std::optional<timefmt::CalendarFields> asn1TimeToFields(const ASN1_TIME* time);

// The same instant as seconds since 1970.
std::optional<std::time_t> asn1TimeToTime(const ASN1_TIME* time);

}  // namespace qz::crypt
