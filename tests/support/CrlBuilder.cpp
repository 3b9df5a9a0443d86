/*
 * Setters only record choices in fields. build reads them in one pass, fills in defaults, and has
 * OpenSSL assemble the list with its entries and extensions. It then signs the list with the
 * issuer's key and returns it decoded from the signed DER. Because build is const, one builder can
 * produce several lists, and the default times are taken anew at each build. A later call to a
 * setter replaces the earlier one, except revoke and extension, which append.
 */
#include "tests/support/CrlBuilder.h"

#include "tests/support/Asn1Values.h"
#include "tests/support/Der.h"

#include <openssl/err.h>

namespace qz::testpki {

CrlBuilder& CrlBuilder::issuer(const Cert& issuerWithKey) {
  if (!issuerWithKey || !issuerWithKey.key()) throw PkiError("CrlBuilder::issuer: the issuer needs its private key");
  issuer_ = issuerWithKey;
  return *this;
}

CrlBuilder& CrlBuilder::issuerName(const Name& name) {
  issuerName_ = name;
  return *this;
}

CrlBuilder& CrlBuilder::version(int v) {
  if (v != 1 && v != 2) throw PkiError("CrlBuilder::version: 1 or 2");
  version_ = v;
  return *this;
}

CrlBuilder& CrlBuilder::thisUpdate(Instant t, TimeForm form) {
  thisUpdate_ = t;
  thisForm_ = form;
  return *this;
}

CrlBuilder& CrlBuilder::nextUpdate(Instant t, TimeForm form) {
  nextUpdate_ = t;
  nextForm_ = form;
  // Calling nextUpdate after noNextUpdate turns the field back on. noNextUpdate keeps the stored
  // time, but build then leaves the field out.
  noNextUpdate_ = false;
  return *this;
}

CrlBuilder& CrlBuilder::noNextUpdate() {
  noNextUpdate_ = true;
  return *this;
}

CrlBuilder& CrlBuilder::revoke(const Bytes& serialContent, Instant when, std::optional<int> reasonCode) {
  // Duplicate serials are not checked and become separate entries.
  if (serialContent.empty()) throw PkiError("CrlBuilder::revoke: empty serial");
  entries_.push_back({serialContent, when, reasonCode});
  return *this;
}

CrlBuilder& CrlBuilder::revoke(const Cert& cert, Instant when, std::optional<int> reasonCode) {
  return revoke(cert.serialContent(), when, reasonCode);
}

CrlBuilder& CrlBuilder::crlNumber(std::int64_t value) {
  // Stored as minimal two's complement content, e.g. 1234 becomes 04 D2.
  crlNumber_ = der::integerBytes(value);
  return *this;
}

CrlBuilder& CrlBuilder::crlNumberContent(const Bytes& content) {
  crlNumber_ = content;
  return *this;
}

CrlBuilder& CrlBuilder::authorityKeyId() {
  akiFromIssuer_ = true;
  akiKeyId_.reset();
  return *this;
}

CrlBuilder& CrlBuilder::authorityKeyId(const Bytes& keyId) {
  // The two overloads exclude each other: the one called last decides where the key identifier
  // comes from.
  akiFromIssuer_ = false;
  akiKeyId_ = keyId;
  return *this;
}

CrlBuilder& CrlBuilder::extension(std::string_view oid, const Bytes& derValue, bool critical) {
  extra_.push_back({std::string(oid), critical, derValue});
  return *this;
}

CrlBuilder& CrlBuilder::digest(Digest d) {
  digest_ = d;
  return *this;
}

Crl CrlBuilder::build() const {
  ERR_clear_error();  // report only this call's errors
  if (!issuer_) throw PkiError("CrlBuilder: no issuer");
  const Bytes issuerDer = issuerName_ ? issuerName_->der() : issuer_.subjectDer();
  // Defaults depend on the clock at build time: thisUpdate one hour back, nextUpdate seven days
  // on.
  const Instant thisUpd = thisUpdate_ ? *thisUpdate_ : now() - std::chrono::hours(1);
  const Instant nextUpd = nextUpdate_ ? *nextUpdate_ : daysFromNow(7);

  crypt::X509CrlPtr crl(X509_CRL_new());
  if (!crl) throwOpenSsl("X509_CRL_new");
  // Version 1 leaves the optional version field out.
  bool ok = version_ == 1 || X509_CRL_set_version(crl.get(), 1) == 1;
  // X509_CRL_set_version above takes the encoded value, one less than the version, so 1 writes
  // version 2. The && chain stops at the first setter that fails.
  ok = ok && X509_CRL_set_issuer_name(crl.get(), toX509Name(issuerDer).get()) == 1;
  ok = ok && X509_CRL_set1_lastUpdate(crl.get(), toAsn1Time(thisUpd, thisForm_).get()) == 1;
  if (!noNextUpdate_) ok = ok && X509_CRL_set1_nextUpdate(crl.get(), toAsn1Time(nextUpd, nextForm_).get()) == 1;
  if (!ok) throwOpenSsl("CrlBuilder: setting the list fields");

  for (const auto& e : entries_) {
    crypt::X509RevokedPtr r(X509_REVOKED_new());
    if (!r || X509_REVOKED_set_serialNumber(r.get(), toAsn1Integer(e.serial).get()) != 1 ||
        X509_REVOKED_set_revocationDate(r.get(), toAsn1Time(e.when, TimeForm::Auto).get()) != 1)
      throwOpenSsl("CrlBuilder: revoked entry");
    if (e.reason) {
      const auto x = ext::toX509({"2.5.29.21", false, ext::crlReason(*e.reason)});
      if (X509_REVOKED_add_ext(r.get(), x.get(), -1) != 1) throwOpenSsl("X509_REVOKED_add_ext");
    }
    if (X509_CRL_add0_revoked(crl.get(), r.get()) != 1) throwOpenSsl("X509_CRL_add0_revoked");
    // add0 took ownership on success, so the local handle must let go. On failure it throws first,
    // and r still frees the entry.
    r.release();
  }

  std::vector<Extension> exts;
  if (akiFromIssuer_ || akiKeyId_) {
    Bytes keyId;
    if (akiKeyId_) {
      keyId = *akiKeyId_;
    } else {
      const ASN1_OCTET_STRING* ski = X509_get0_subject_key_id(issuer_.get());
      // Prefers the subject key identifier written in the issuer certificate and falls back to the
      // key's own identifier when there is none.
      keyId = ski != nullptr ? Bytes(ASN1_STRING_get0_data(ski), ASN1_STRING_get0_data(ski) + ASN1_STRING_length(ski))
                             : issuer_.key().keyIdentifier();
    }
    exts.push_back({"2.5.29.35", false, ext::authorityKeyId(keyId, std::nullopt, std::nullopt)});
  }
  if (crlNumber_) exts.push_back({"2.5.29.20", false, ext::crlNumber(*crlNumber_)});
  exts.insert(exts.end(), extra_.begin(), extra_.end());
  // Written in this order: authority key identifier, CRL number, then extra_. An extra with one of
  // those identifiers is added a second time, not replaced.
  for (const auto& e : exts) {
    const auto x = ext::toX509(e);
    if (X509_CRL_add_ext(crl.get(), x.get(), -1) != 1) throwOpenSsl("X509_CRL_add_ext " + e.oid);
  }

  if (X509_CRL_sign(crl.get(), issuer_.key().get(), evpDigest(digest_)) <= 0) throwOpenSsl("X509_CRL_sign");
  const int len = i2d_X509_CRL(crl.get(), nullptr);
  if (len <= 0) throwOpenSsl("i2d_X509_CRL");
  Bytes d(static_cast<std::size_t>(len));
  unsigned char* p = d.data();
  i2d_X509_CRL(crl.get(), &p);
  // Decoding the signed bytes again gives the caller a list that is exactly what was signed and
  // serialised.
  return Crl::fromDer(d);
}

}  // namespace qz::testpki
