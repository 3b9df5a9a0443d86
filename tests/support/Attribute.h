#pragma once
// CMS attributes (signed or unsigned) and ready-made values for the attributes this system reads.
#include "tests/support/Cert.h"
#include "tests/support/PkiCommon.h"

#include <string>
#include <string_view>
#include <vector>

namespace qz::testpki {

// Attribute ::= SEQUENCE { attrType OID, attrValues SET OF AttributeValue }; each value is one
// complete DER element.
struct Attribute {
  std::string oid;
  std::vector<Bytes> values;
  Bytes der() const;
};

namespace attr {
// 1.2.840.113549.1.9.5 signingTime: UTCTime (GeneralizedTime outside 1950-2049).
Attribute signingTime(Instant t);
// 1.3.6.1.4.1.311.88.2.1 document name and 1.3.6.1.4.1.311.88.2.2 description: an OCTET STRING
// holding each byte of the 8-bit text as one UTF-16LE unit (no terminator).
Attribute documentName(std::string_view text);
Attribute description(std::string_view text);
// 1.2.840.113549.1.9.16.2.14 timeStampToken: the token (a ContentInfo) as the value.
Attribute timestampToken(const Bytes& token);
// 1.2.840.113549.1.9.16.2.12 ESS signingCertificate (SHA-1 certHash), optionally with issuerSerial.
Attribute essSigningCertificate(const Cert& cert, bool withIssuerSerial = true);
// 1.2.840.113549.1.9.16.2.47 ESS signingCertificateV2 (hash algorithm written unless SHA-256).
Attribute essSigningCertificateV2(const Cert& cert, Digest d = Digest::Sha256, bool withIssuerSerial = true);
}  // namespace attr

}  // namespace qz::testpki
