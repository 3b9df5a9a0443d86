/*
 * Decodes the CRL number extension's value bytes as a DER INTEGER when the record is built, and
 * keeps the number only when it fits a signed 32-bit integer.
 */
#include "component/crl/ZovX509Extensao.h"

#include <limits>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

ZovX509CrlNumber::ZovX509CrlNumber(std::string oid, bool critica, std::vector<std::uint8_t> valor)
    : ZovX509Extensao(std::move(oid), critica, std::move(valor)) {
  const auto& bytes = this->valor();
  const unsigned char* p = bytes.data();
  crypt::Asn1IntegerPtr integer(d2i_ASN1_INTEGER(nullptr, &p, static_cast<long>(bytes.size())));
  // A failed decode, or bytes left over after the INTEGER, leaves the number without a value.
  if (!integer || p != bytes.data() + bytes.size()) return;
  std::int64_t value = 0;
  if (ASN1_INTEGER_get_int64(&value, integer.get()) != 1) return;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return;
  numero_ = static_cast<std::int32_t>(value);
}

}  // namespace qz
