/*
 * Turns plain arguments into the DER value of each extension with the der:: helpers. These
 * functions return only the inner value. encode wraps a value with its identifier and critical
 * flag, and toX509 hands that encoding to OpenSSL's parser.
 */
#include "tests/support/Extensions.h"

#include "tests/support/Der.h"

namespace qz::testpki {

AccessDescription AccessDescription::caIssuers(std::string_view uri) {
  return {"1.3.6.1.5.5.7.48.2", GeneralName::uri(uri)};
}

AccessDescription AccessDescription::ocsp(std::string_view uri) { return {"1.3.6.1.5.5.7.48.1", GeneralName::uri(uri)}; }

namespace ext {

// With ca false and no path length the result is an empty SEQUENCE, because cA FALSE is the DER
// default.
Bytes basicConstraints(bool ca, std::optional<int> pathLength) {
  std::vector<Bytes> parts;
  if (ca) parts.push_back(der::boolean(true));
  if (pathLength) parts.push_back(der::integer(*pathLength));
  return der::seq(parts);
}

// Only the low 16 bits count. Example: 0xE0 gives the bytes {0xE0, 0x00}; the zero byte is dropped
// and 0xE0 ends in five zero bits, so 5 are unused. DecipherOnly alone keeps {0x00, 0x80} with 7
// unused. Zero gives no bytes and 0 unused.
Bytes keyUsage(unsigned bits) {
  Bytes octets{static_cast<unsigned char>(bits & 0xFF), static_cast<unsigned char>((bits >> 8) & 0xFF)};
  while (!octets.empty() && octets.back() == 0) octets.pop_back();
  int unused = 0;
  if (!octets.empty()) {
    for (unsigned char last = octets.back(); (last & 1) == 0; last >>= 1) ++unused;
  }
  return der::bitString(octets, unused);
}

Bytes extendedKeyUsage(const std::vector<std::string>& oids) {
  std::vector<Bytes> parts;
  for (const auto& o : oids) parts.push_back(der::oid(o));
  return der::seq(parts);
}

Bytes subjectKeyId(const Bytes& keyId) { return der::octetString(keyId); }

Bytes authorityKeyId(const std::optional<Bytes>& keyId, const std::optional<Bytes>& issuerNameDer,
                     const std::optional<Bytes>& serialContent) {
  std::vector<Bytes> parts;
  if (keyId) parts.push_back(der::implicitTag(0, *keyId));
  // The issuer Name becomes a directoryName [4], which is the only entry of the [1] GeneralNames.
  if (issuerNameDer) parts.push_back(der::implicitTag(1, der::explicitTag(4, *issuerNameDer), true));
  if (serialContent) parts.push_back(der::implicitTag(2, *serialContent));
  return der::seq(parts);
}

Bytes certificatePolicies(const std::vector<Policy>& policies) {
  std::vector<Bytes> infos;
  for (const auto& p : policies) {
    std::vector<Bytes> parts{der::oid(p.oid)};
    // Each CPS URI becomes its own qualifier, written with the policy's cpsType; a policy with no
    // URIs gets no qualifier list.
    if (!p.cpsUris.empty()) {
      std::vector<Bytes> qualifiers;
      for (const auto& uri : p.cpsUris)
        qualifiers.push_back(der::seq({der::oid("1.3.6.1.5.5.7.2.1"), der::string(p.cpsType, uri)}));
      parts.push_back(der::seq(qualifiers));
    }
    infos.push_back(der::seq(parts));
  }
  return der::seq(infos);
}

Bytes crlDistributionPoints(const std::vector<DistributionPoint>& points) {
  std::vector<Bytes> out;
  for (const auto& p : points) {
    if (p.fullName.empty()) {
      out.push_back(der::seq({}));
      continue;
    }
    // distributionPoint [0] EXPLICIT DistributionPointName; fullName [0] IMPLICIT GeneralNames.
    std::vector<Bytes> names;
    for (const auto& n : p.fullName) names.push_back(n.der());
    // The names are concatenated rather than put in a SEQUENCE, because the implicit [0] takes the
    // place of the GeneralNames SEQUENCE tag.
    out.push_back(der::seq({der::explicitTag(0, der::implicitTag(0, der::cat(names), true))}));
  }
  return der::seq(out);
}

Bytes authorityInfoAccess(const std::vector<AccessDescription>& entries) {
  std::vector<Bytes> out;
  for (const auto& e : entries) out.push_back(der::seq({der::oid(e.method), e.location.der()}));
  return der::seq(out);
}

Bytes generalNames(const std::vector<GeneralName>& names) { return generalNamesDer(names); }

Bytes crlNumber(const Bytes& content) { return der::integerContent(content); }

Bytes crlReason(int reason) { return der::enumerated(reason); }

Bytes encode(const Extension& e) {
  std::vector<Bytes> parts{der::oid(e.oid)};
  if (e.critical) parts.push_back(der::boolean(true));
  parts.push_back(der::octetString(e.value));
  return der::seq(parts);
}

crypt::X509ExtensionPtr toX509(const Extension& e) {
  const Bytes d = encode(e);
  const unsigned char* p = d.data();
  // d must outlive the parse, since OpenSSL moves p past the bytes it reads; a failure throws with
  // the extension's identifier in the message.
  crypt::X509ExtensionPtr x(d2i_X509_EXTENSION(nullptr, &p, static_cast<long>(d.size())));
  if (!x) throwOpenSsl("d2i_X509_EXTENSION " + e.oid);
  return x;
}

}  // namespace ext
}  // namespace qz::testpki
