/*
 * Builds CMS attributes as DER: Attribute::der wraps an OID and its value list, and the attr
 * helpers fill that list for particular attribute types. The ESS helpers identify a certificate by
 * a hash of its DER and, optionally, by its issuer name and serial taken from Cert.
 */
#include "tests/support/Attribute.h"

#include "tests/support/Der.h"

namespace qz::testpki {

namespace {

Bytes issuerSerial(const Cert& cert) {
  // IssuerSerial ::= SEQUENCE { issuer GeneralNames, serialNumber INTEGER }
  return der::seq({der::seq({der::explicitTag(4, cert.issuerDer())}), der::integerContent(cert.serialContent())});
}

}  // namespace

Bytes Attribute::der() const { return der::seq({der::oid(oid), der::setSorted(values)}); }

namespace attr {

Attribute signingTime(Instant t) { return {"1.2.840.113549.1.9.5", {der::time(t, TimeForm::Auto)}}; }

Attribute documentName(std::string_view text) {
  return {"1.3.6.1.4.1.311.88.2.1", {der::octetString(widenToUtf16Le(text))}};
}

Attribute description(std::string_view text) {
  return {"1.3.6.1.4.1.311.88.2.2", {der::octetString(widenToUtf16Le(text))}};
}

Attribute timestampToken(const Bytes& token) { return {"1.2.840.113549.1.9.16.2.14", {token}}; }

Attribute essSigningCertificate(const Cert& cert, bool withIssuerSerial) {
  std::vector<Bytes> id{der::octetString(sha1Of(cert.der()))};
  if (withIssuerSerial) id.push_back(issuerSerial(cert));
  // The identifier is the only entry of a one-element certificate list, which sits inside the
  // outer SEQUENCE of the value.
  return {"1.2.840.113549.1.9.16.2.12", {der::seq({der::seq({der::seq(id)})})}};
}

Attribute essSigningCertificateV2(const Cert& cert, Digest d, bool withIssuerSerial) {
  std::vector<Bytes> id;
  // For SHA-256 the algorithm is left out, so only other digests put it before the hash.
  if (d != Digest::Sha256) id.push_back(der::algorithm(digestOid(d), false));
  id.push_back(der::octetString(digestOf(d, cert.der())));
  if (withIssuerSerial) id.push_back(issuerSerial(cert));
  return {"1.2.840.113549.1.9.16.2.47", {der::seq({der::seq({der::seq(id)})})}};
}

}  // namespace attr
}  // namespace qz::testpki
