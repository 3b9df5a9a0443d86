/*
 * Turns raw DER attribute values from SignedMessage into the strings the verifier records. Name
 * and description are decoded as OCTET STRINGs whose bytes are read as little-endian 16-bit units.
 * The signing time is decoded as an ASN.1 time and formatted twice: from its own fields for UTC,
 * and as an instant converted to local time.
 */
#include "component/verification/SignerAttributes.h"

#include "platform/crypt/Asn1TimeFields.h"
#include "platform/crypt/OpenSslHandles.h"
#include "platform/time/DateText.h"

namespace qz {
namespace {

// d2i_ASN1_TIME accepts UTCTime or GeneralizedTime; a null result makes both callers answer empty.
crypt::Asn1TimePtr decodeTime(const std::optional<std::vector<std::uint8_t>>& valor) {
  if (!valor || valor->empty()) return nullptr;
  const unsigned char* p = valor->data();
  return crypt::Asn1TimePtr(d2i_ASN1_TIME(nullptr, &p, static_cast<long>(valor->size())));
}

}  // namespace

std::string textoDeAtributo(const std::optional<std::vector<std::uint8_t>>& valor) {
  if (!valor || valor->empty()) return {};
  const unsigned char* p = valor->data();
  crypt::Asn1OctetStringPtr octets(d2i_ASN1_OCTET_STRING(nullptr, &p, static_cast<long>(valor->size())));
  if (!octets) return {};
  const unsigned char* data = ASN1_STRING_get0_data(octets.get());
  // An odd trailing byte is ignored: seven octets give three units.
  const auto units = static_cast<std::size_t>(ASN1_STRING_length(octets.get())) / 2;
  std::string out;
  for (std::size_t i = 0; i < units; ++i) {
    // Low byte first: the pair 0x41 0x00 is unit 0x41, one character; the pair 0x00 0x01 is 0x100,
    // which ends the text.
    const unsigned unit = data[2 * i] | (static_cast<unsigned>(data[2 * i + 1]) << 8);
    if (unit == 0 || unit >= 256) break;
    out.push_back(static_cast<char>(unit));
  }
  return out;
}

std::string horaAssinaturaUtc(const std::optional<std::vector<std::uint8_t>>& valor) {
  const auto time = decodeTime(valor);
  const auto fields = time ? crypt::asn1TimeToFields(time.get()) : std::nullopt;
  if (!fields) return {};
  // A formatting failure also yields an empty text.
  return timefmt::fixedDateTimeText(*fields).value_or(std::string());
}

std::string horaAssinaturaLocal(const std::optional<std::vector<std::uint8_t>>& valor) {
  const auto time = decodeTime(valor);
  const auto instant = time ? crypt::asn1TimeToTime(time.get()) : std::nullopt;
  if (!instant) return {};
  return timefmt::localFixedDateTimeText(*instant);
}

}  // namespace qz
