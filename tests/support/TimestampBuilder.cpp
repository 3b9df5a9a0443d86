/*
 * Assembles RFC 3161 timestamp test data. Setters only record values, in any order, with optional
 * fields left empty until set; tstInfo encodes them, token signs that encoding as CMS with the TSA
 * certificate, and response wraps the token. Raw setters (genTimeText, serialContent,
 * nonceContent, tstInfoOverride) store bytes used as given, so malformed values can be produced.
 * Only token and response need a TSA.
 */
#include "tests/support/TimestampBuilder.h"

#include "tests/support/Attribute.h"
#include "tests/support/Cms.h"
#include "tests/support/Der.h"

namespace qz::testpki {

TimestampBuilder& TimestampBuilder::tsa(const Cert& tsaWithKey) {
  if (!tsaWithKey || !tsaWithKey.key()) throw PkiError("TimestampBuilder::tsa: the TSA needs its private key");
  tsa_ = tsaWithKey;
  return *this;
}

TimestampBuilder& TimestampBuilder::version(int v) {
  version_ = v;
  return *this;
}

TimestampBuilder& TimestampBuilder::policy(std::string_view oid) {
  policy_ = std::string(oid);
  return *this;
}

TimestampBuilder& TimestampBuilder::imprint(Digest alg, const Bytes& hash) {
  imprintAlg_ = alg;
  imprint_ = hash;
  return *this;
}

TimestampBuilder& TimestampBuilder::imprintOf(Digest alg, const Bytes& data) { return imprint(alg, digestOf(alg, data)); }

TimestampBuilder& TimestampBuilder::imprintNullParams(bool withNull) {
  imprintNull_ = withNull;
  return *this;
}

TimestampBuilder& TimestampBuilder::genTime(Instant t, std::string_view fraction) {
  // Keeps just the content text of the encoded GeneralizedTime, so tstInfo re-wraps it exactly
  // like text given to genTimeText.
  genTime_ = textOf(der::contentOf(der::generalizedTime(t, fraction)));
  return *this;
}

TimestampBuilder& TimestampBuilder::genTimeText(std::string_view text) {
  genTime_ = std::string(text);
  return *this;
}

TimestampBuilder& TimestampBuilder::serial(std::uint64_t value) {
  Bytes magnitude;
  // All 8 bytes are written big-endian, so 5 becomes seven zero bytes then 05; only the content of
  // the INTEGER that der::unsignedInteger builds is kept.
  for (int i = 7; i >= 0; --i) magnitude.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
  serial_ = der::contentOf(der::unsignedInteger(magnitude));
  return *this;
}

TimestampBuilder& TimestampBuilder::serialContent(const Bytes& content) {
  serial_ = content;
  return *this;
}

TimestampBuilder& TimestampBuilder::accuracy(const Accuracy& a) {
  accuracy_ = a;
  return *this;
}

TimestampBuilder& TimestampBuilder::ordering(bool value) {
  ordering_ = value;
  return *this;
}

TimestampBuilder& TimestampBuilder::nonce(std::int64_t value) {
  nonce_ = der::integerBytes(value);
  return *this;
}

TimestampBuilder& TimestampBuilder::nonceContent(const Bytes& content) {
  nonce_ = content;
  return *this;
}

TimestampBuilder& TimestampBuilder::tsaName(const Name& name) {
  tsaName_ = name;
  return *this;
}

TimestampBuilder& TimestampBuilder::extension(std::string_view oid, const Bytes& derValue, bool critical) {
  extensions_.push_back({std::string(oid), critical, derValue});
  return *this;
}

TimestampBuilder& TimestampBuilder::signatureDigest(Digest d) {
  signatureDigest_ = d;
  return *this;
}

TimestampBuilder& TimestampBuilder::essAttribute(EssAttribute kind) {
  ess_ = kind;
  return *this;
}

TimestampBuilder& TimestampBuilder::extraCertificates(const std::vector<Cert>& certs) {
  extraCerts_ = certs;
  return *this;
}

TimestampBuilder& TimestampBuilder::tstInfoOverride(const Bytes& d) {
  override_ = d;
  return *this;
}

Bytes TimestampBuilder::tstInfo() const {
  // An override replaces the whole encoding and ignores every other setter.
  if (override_) return *override_;
  // Without an imprint, the digest of empty input under imprintAlg_ is used, so messageImprint is
  // still well-formed.
  const Bytes hash = imprint_ ? *imprint_ : digestOf(imprintAlg_, {});
  // Fields follow TSTInfo's order; the optional ones below are appended only when set, keeping
  // that order.
  std::vector<Bytes> parts{
      der::integer(version_),
      der::oid(policy_),
      der::seq({der::algorithm(digestOid(imprintAlg_), imprintNull_), der::octetString(hash)}),
      der::integerContent(serial_),
      genTime_ ? der::tlv(der::kGeneralizedTime, bytesOf(*genTime_)) : der::generalizedTime(now()),
  };
  if (accuracy_) {
    std::vector<Bytes> acc;
    if (accuracy_->seconds) acc.push_back(der::integer(*accuracy_->seconds));
    // millis and micros take implicit tags [0] and [1]; an Accuracy with nothing set still yields
    // an empty SEQUENCE.
    if (accuracy_->millis) acc.push_back(der::implicitTag(0, der::integerBytes(*accuracy_->millis)));
    if (accuracy_->micros) acc.push_back(der::implicitTag(1, der::integerBytes(*accuracy_->micros)));
    parts.push_back(der::seq(acc));
  }
  if (ordering_) parts.push_back(der::boolean(*ordering_));
  if (nonce_) parts.push_back(der::integerContent(*nonce_));
  // The tsa field is a GeneralName: the Name goes in the directoryName choice [4], inside the
  // field's explicit [0].
  if (tsaName_) parts.push_back(der::explicitTag(0, der::explicitTag(4, tsaName_->der())));
  if (!extensions_.empty()) {
    std::vector<Bytes> exts;
    for (const auto& e : extensions_) exts.push_back(ext::encode(e));
    // The encoded extensions are concatenated, in the order added, under context tag [1].
    parts.push_back(der::implicitTag(1, der::cat(exts), true));
  }
  return der::seq(parts);
}

Bytes TimestampBuilder::token() const {
  if (!tsa_) throw PkiError("TimestampBuilder: no TSA certificate");
  CmsSigner signer{.cert = tsa_, .digest = signatureDigest_};
  // The chosen ESS attribute, naming the TSA certificate, is added to the signed attributes; any
  // other value adds none.
  if (ess_ == EssAttribute::SigningCertificate) signer.extraSigned.push_back(attr::essSigningCertificate(tsa_));
  if (ess_ == EssAttribute::SigningCertificateV2) signer.extraSigned.push_back(attr::essSigningCertificateV2(tsa_));
  CmsOptions options;
  // The eContent type marks the signed content as a TSTInfo.
  options.contentType = "1.2.840.113549.1.9.16.1.4";
  options.signers.push_back(signer);
  options.extraCertificates = extraCerts_;
  // tstInfo is built here, so a time from now() is taken at signing.
  return cmsSign(tstInfo(), options);
}

Bytes TimestampBuilder::response() const {
  // TimeStampResp ::= SEQUENCE { status PKIStatusInfo { status granted(0) }, timeStampToken }
  return der::seq({der::seq({der::integer(0)}), token()});
}

}  // namespace qz::testpki
