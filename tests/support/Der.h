#pragma once
// A small DER writer. The test PKI writes names, extension values and the timestamp content with
// it because tests need byte-exact control that OpenSSL's structures normalise away (string types
// of the caller's choice, multi-valued RDNs in the caller's order, DEFAULT values written out,
// deliberately malformed contents). Certificates, lists and messages are still assembled and
// signed by OpenSSL; the self-test decodes every kind of value written here with OpenSSL.
#include "tests/support/PkiCommon.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qz::testpki::der {

// Tag bytes used across the test PKI.
inline constexpr unsigned char kBoolean = 0x01, kInteger = 0x02, kBitString = 0x03, kOctetString = 0x04,
                               kNull = 0x05, kOid = 0x06, kEnumerated = 0x0A, kUtcTime = 0x17,
                               kGeneralizedTime = 0x18, kSequence = 0x30, kSet = 0x31;

// One element: tag byte, minimal definite length, content.
Bytes tlv(unsigned char tag, const Bytes& content);
// The concatenation of the parts.
Bytes cat(const std::vector<Bytes>& parts);
// SEQUENCE / SET of the parts, in the order given.
Bytes seq(const std::vector<Bytes>& parts);
Bytes set(const std::vector<Bytes>& parts);
// SET OF in DER order (elements sorted as OpenSSL sorts them).
Bytes setSorted(std::vector<Bytes> parts);
// OBJECT IDENTIFIER from dotted text or an OpenSSL name ("2.5.4.3", "CN", "clientAuth").
Bytes oid(std::string_view dottedOrName);
// Dotted text of an object identifier given as dotted text or OpenSSL name.
std::string dotted(std::string_view dottedOrName);
// INTEGER of a value; of a non-negative big-endian magnitude; of content bytes exactly as given.
Bytes integer(std::int64_t value);
Bytes unsignedInteger(const Bytes& magnitude);
Bytes integerContent(const Bytes& content);
// Minimal two's complement content bytes of a value.
Bytes integerBytes(std::int64_t value);
Bytes enumerated(std::int64_t value);
Bytes boolean(bool value);
Bytes null();
Bytes octetString(const Bytes& content);
Bytes bitString(const Bytes& bits, int unusedBits = 0);
// A string of the given type; Bmp converts the UTF-8 value to UTF-16BE, every other type takes the
// bytes as they are (Default is UTF8String).
Bytes string(StrType type, std::string_view value);
// Time values: UTCTime "YYMMDDhhmmssZ", GeneralizedTime "YYYYMMDDhhmmss[.fraction]Z".
Bytes utcTime(Instant t);
Bytes generalizedTime(Instant t, std::string_view fraction = "");
Bytes time(Instant t, TimeForm form = TimeForm::Auto);
// Context-specific tags: [n] EXPLICIT around a whole element; [n] IMPLICIT with the given content.
Bytes explicitTag(int n, const Bytes& inner);
Bytes implicitTag(int n, const Bytes& content, bool constructed = false);
// AlgorithmIdentifier with NULL parameters or none.
Bytes algorithm(std::string_view oid, bool nullParams = true);
// The content octets of one DER element (throws when `element` is not exactly one element).
Bytes contentOf(const Bytes& element);

}  // namespace qz::testpki::der
