#pragma once
// Extension values (the DER inside the extension's OCTET STRING) for certificates, revocation lists
// and timestamps, and the conversion of one extension to OpenSSL's form.
#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/GeneralName.h"
#include "tests/support/PkiCommon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz::testpki {

// Key usage bits, as masks of the first byte of the key usage BIT STRING; DecipherOnly is the
// first bit of the second byte.
namespace ku {
inline constexpr unsigned DigitalSignature = 0x80, NonRepudiation = 0x40, KeyEncipherment = 0x20,
                          DataEncipherment = 0x10, KeyAgreement = 0x08, KeyCertSign = 0x04, CrlSign = 0x02,
                          EncipherOnly = 0x01, DecipherOnly = 0x8000;
}

// One extension: identifier (dotted or OpenSSL name), critical flag, DER value.
struct Extension {
  std::string oid;
  bool critical = false;
  Bytes value;
};

// A certificate policy with its practice statement (CPS) pointers, written with string type `cpsType`.
struct Policy {
  std::string oid;
  std::vector<std::string> cpsUris;
  StrType cpsType = StrType::Ia5;
};

// A CRL distribution point; an empty fullName gives a point without a distribution point name.
struct DistributionPoint {
  std::vector<GeneralName> fullName;
};

// An authority information access entry: method OID and location.
struct AccessDescription {
  std::string method;
  GeneralName location;
  static AccessDescription caIssuers(std::string_view uri);  // 1.3.6.1.5.5.7.48.2
  static AccessDescription ocsp(std::string_view uri);       // 1.3.6.1.5.5.7.48.1
};

namespace ext {
// BasicConstraints: cA written only when true (DER), pathLenConstraint when given.
Bytes basicConstraints(bool ca, std::optional<int> pathLength);
// KeyUsage BIT STRING of the ku:: masks, minimal (trailing zero bits dropped).
Bytes keyUsage(unsigned bits);
Bytes extendedKeyUsage(const std::vector<std::string>& oids);
Bytes subjectKeyId(const Bytes& keyId);
// AuthorityKeyIdentifier with any of keyIdentifier [0], authorityCertIssuer [1] (a directoryName)
// and authorityCertSerialNumber [2] (content octets).
Bytes authorityKeyId(const std::optional<Bytes>& keyId, const std::optional<Bytes>& issuerNameDer,
                     const std::optional<Bytes>& serialContent);
Bytes certificatePolicies(const std::vector<Policy>& policies);
Bytes crlDistributionPoints(const std::vector<DistributionPoint>& points);
Bytes authorityInfoAccess(const std::vector<AccessDescription>& entries);
Bytes generalNames(const std::vector<GeneralName>& names);
// CRLNumber INTEGER with these content octets; CRLReason ENUMERATED.
Bytes crlNumber(const Bytes& content);
Bytes crlReason(int reason);
// The whole Extension DER: SEQUENCE { extnID, critical (only when true), extnValue }.
Bytes encode(const Extension& e);
// OpenSSL's form of the extension.
crypt::X509ExtensionPtr toX509(const Extension& e);
}  // namespace ext

}  // namespace qz::testpki
