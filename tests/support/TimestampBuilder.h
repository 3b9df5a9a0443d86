#pragma once
// RFC 3161 timestamp tokens with every field chosen by the test. The TSTInfo is written field by
// field (so that, for example, ordering can be written out even when false, or the imprint algorithm
// can lack its NULL parameters) and signed with CMS by OpenSSL as content type id-ct-TSTInfo
// (1.2.840.113549.1.9.16.1.4) with the ESS signing-certificate attribute; the TSA certificate is
// the token's first certificate.
//
//   Bytes token = TimestampBuilder().tsa(h.tsa).imprintOf(Digest::Sha1, cmsSignatureValue(p7s, 0))
//                     .genTime(utc(2009, 5, 4, 13, 34, 43)).ordering(false).nonce(42).token();
//   p7s = cmsAttachTimestamp(p7s, 0, token);
#include "tests/support/Cert.h"
#include "tests/support/Extensions.h"
#include "tests/support/Name.h"
#include "tests/support/PkiCommon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz::testpki {

struct Accuracy {
  std::optional<std::int64_t> seconds, millis, micros;  // absent components are left out
};

enum class EssAttribute { None, SigningCertificate, SigningCertificateV2 };

class TimestampBuilder {
 public:
  TimestampBuilder() = default;

  // TSA certificate with its private key (required).
  TimestampBuilder& tsa(const Cert& tsaWithKey);
  // TSTInfo version (default 1) and policy (default 2.16.76.1.7.1.99.1).
  TimestampBuilder& version(int v);
  TimestampBuilder& policy(std::string_view oid);
  // Message imprint: algorithm and hash bytes as given (default SHA-1 of nothing), or the digest of `data`.
  TimestampBuilder& imprint(Digest alg, const Bytes& hash);
  TimestampBuilder& imprintOf(Digest alg, const Bytes& data);
  // false writes the imprint's AlgorithmIdentifier without its NULL parameters.
  TimestampBuilder& imprintNullParams(bool withNull);
  // genTime "YYYYMMDDhhmmss[.fraction]Z" (default: now, no fraction), or exactly `text`.
  TimestampBuilder& genTime(Instant t, std::string_view fraction = "");
  TimestampBuilder& genTimeText(std::string_view text);
  // Serial number (default 1): a value, or INTEGER content octets as they are.
  TimestampBuilder& serial(std::uint64_t value);
  TimestampBuilder& serialContent(const Bytes& content);
  TimestampBuilder& accuracy(const Accuracy& a);
  // Ordering written out, even when false (left out by default).
  TimestampBuilder& ordering(bool value);
  // Nonce (left out by default): a value, or INTEGER content octets as they are.
  TimestampBuilder& nonce(std::int64_t value);
  TimestampBuilder& nonceContent(const Bytes& content);
  // tsa [0] as a directoryName.
  TimestampBuilder& tsaName(const Name& name);
  // An extension in extensions [1].
  TimestampBuilder& extension(std::string_view oid, const Bytes& derValue, bool critical = false);
  // Digest of the token's CMS signature (default SHA-256) and its ESS attribute (default v1).
  TimestampBuilder& signatureDigest(Digest d);
  TimestampBuilder& essAttribute(EssAttribute kind);
  // Certificates after the TSA certificate.
  TimestampBuilder& extraCertificates(const std::vector<Cert>& certs);
  // Signs exactly these bytes as the TSTInfo instead of the fields above.
  TimestampBuilder& tstInfoOverride(const Bytes& der);

  // The TSTInfo DER.
  Bytes tstInfo() const;
  // The token: ContentInfo of SignedData, DER.
  Bytes token() const;
  // TimeStampResp { status granted, token }, DER.
  Bytes response() const;

 private:
  Cert tsa_;
  int version_ = 1;
  std::string policy_ = "2.16.76.1.7.1.99.1";
  Digest imprintAlg_ = Digest::Sha1;
  std::optional<Bytes> imprint_;
  bool imprintNull_ = true;
  std::optional<std::string> genTime_;
  Bytes serial_{0x01};
  std::optional<Accuracy> accuracy_;
  std::optional<bool> ordering_;
  std::optional<Bytes> nonce_;
  std::optional<Name> tsaName_;
  std::vector<Extension> extensions_;
  Digest signatureDigest_ = Digest::Sha256;
  EssAttribute ess_ = EssAttribute::SigningCertificate;
  std::vector<Cert> extraCerts_;
  std::optional<Bytes> override_;
};

}  // namespace qz::testpki
