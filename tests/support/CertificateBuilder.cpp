/*
 * Setters record choices in members, and build() turns them into a signed certificate. build fills
 * in defaults, sets the basic fields through OpenSSL from DER written by the Der helpers, then
 * computes each extension value. Extension values are stored as functions of a Context, so values
 * that depend on the subject key, issuer, serial or names are computed only once those are
 * settled. Because build is const, one builder can produce several certificates, and each build
 * without a serial takes a new one from a shared counter.
 */
#include "tests/support/CertificateBuilder.h"

#include "tests/support/Asn1Values.h"
#include "tests/support/Der.h"

#include <openssl/err.h>

#include <atomic>

namespace qz::testpki {

// Values known only inside build(), handed to the extension value functions. The references point
// at build's locals and the builder's members, so they are valid only during that call.
struct CertificateBuilder::Context {
  const Key& subjectKey;
  const Cert* issuer;  // null when self-signed
  const Bytes& serialContent;
  const Bytes& issuerNameDer;
  const std::optional<Bytes>& explicitSki;
};

namespace {

Bytes nextSerial() {
  // Shared by every builder in the process. The atomic post-increment gives each call its own
  // value: the first call gets 0x1000, the next 0x1001.
  static std::atomic<std::int64_t> counter{0x1000};
  return der::integerBytes(counter++);
}

}  // namespace

CertificateBuilder& CertificateBuilder::version(int v) {
  if (v < 1 || v > 3) throw PkiError("CertificateBuilder::version: 1, 2 or 3");
  version_ = v;
  return *this;
}

CertificateBuilder& CertificateBuilder::subject(const Name& name) {
  subject_ = name;
  return *this;
}

CertificateBuilder& CertificateBuilder::issuerName(const Name& name) {
  issuerName_ = name;
  return *this;
}

CertificateBuilder& CertificateBuilder::serial(const Bytes& content) {
  // An INTEGER needs at least one content octet, so empty content is rejected here rather than in
  // build.
  if (content.empty()) throw PkiError("CertificateBuilder::serial: empty content");
  serial_ = content;
  return *this;
}

CertificateBuilder& CertificateBuilder::serial(std::uint64_t value) {
  Bytes magnitude;
  // Each insert puts the next higher byte in front, so the result is big-endian: 0x0102 gives 00
  // 00 00 00 00 00 01 02.
  for (int i = 0; i < 8; ++i) magnitude.insert(magnitude.begin(), static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
  serial_ = der::contentOf(der::unsignedInteger(magnitude));
  return *this;
}

CertificateBuilder& CertificateBuilder::notBefore(Instant t, TimeForm form) {
  notBefore_ = t;
  notBeforeForm_ = form;
  return *this;
}

CertificateBuilder& CertificateBuilder::notAfter(Instant t, TimeForm form) {
  notAfter_ = t;
  notAfterForm_ = form;
  return *this;
}

CertificateBuilder& CertificateBuilder::validity(Instant from, Instant to, TimeForm form) {
  return notBefore(from, form).notAfter(to, form);
}

CertificateBuilder& CertificateBuilder::key(const Key& k) {
  key_ = k;
  return *this;
}

CertificateBuilder& CertificateBuilder::issuedBy(const Cert& issuer) {
  // build signs with the issuer's private key, so a missing key is rejected now.
  if (!issuer || !issuer.key()) throw PkiError("CertificateBuilder::issuedBy: the issuer needs its private key");
  issuer_ = issuer;
  return *this;
}

CertificateBuilder& CertificateBuilder::selfSigned() {
  // An empty Cert marks the certificate as self-signed; build tests !issuer_.
  issuer_ = Cert();
  return *this;
}

CertificateBuilder& CertificateBuilder::digest(Digest d) {
  digest_ = d;
  return *this;
}

CertificateBuilder& CertificateBuilder::put(std::string_view oid, bool critical, ValueFn value) {
  const std::string id = der::dotted(oid);
  for (auto& e : extensions_) {
    // An existing entry keeps its position and takes the new criticality and value, so the
    // extension order stays that of the first addition.
    if (e.oid == id) {
      e.critical = critical;
      e.value = std::move(value);
      return *this;
    }
  }
  extensions_.push_back({id, critical, std::move(value)});
  return *this;
}

CertificateBuilder& CertificateBuilder::basicConstraints(bool ca, std::optional<int> pathLength, bool critical) {
  // The value does not depend on anything known only at build time, so it is encoded now and
  // captured by copy.
  const Bytes v = ext::basicConstraints(ca, pathLength);
  return put("2.5.29.19", critical, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::keyUsage(unsigned bits, bool critical) {
  const Bytes v = ext::keyUsage(bits);
  return put("2.5.29.15", critical, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::extendedKeyUsage(const std::vector<std::string>& oids, bool critical) {
  const Bytes v = ext::extendedKeyUsage(oids);
  return put("2.5.29.37", critical, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::subjectKeyId() {
  // Clearing explicitSki_ makes a self-signed authorityKeyId fall back to the subject key's
  // identifier, the same value this extension computes.
  explicitSki_.reset();
  return put("2.5.29.14", false, [](const Context& c) { return ext::subjectKeyId(c.subjectKey.keyIdentifier()); });
}

CertificateBuilder& CertificateBuilder::subjectKeyId(const Bytes& keyId) {
  explicitSki_ = keyId;
  const Bytes v = ext::subjectKeyId(keyId);
  return put("2.5.29.14", false, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::authorityKeyId(bool withKeyId, bool withIssuerAndSerial) {
  return put("2.5.29.35", false, [withKeyId, withIssuerAndSerial](const Context& c) {
    std::optional<Bytes> keyId, issuerName, serial;
    if (withKeyId) {
      if (c.issuer != nullptr) {
        // For an issued certificate, the issuer certificate's own subject key identifier extension
        // is preferred; without one, the identifier of the issuer's key is used.
        const ASN1_OCTET_STRING* ski = X509_get0_subject_key_id(c.issuer->get());
        keyId = ski != nullptr ? Bytes(ASN1_STRING_get0_data(ski), ASN1_STRING_get0_data(ski) + ASN1_STRING_length(ski))
                               : c.issuer->key().keyIdentifier();
      } else {
        // For a self-signed certificate, the explicit SKI is used when set, otherwise the subject
        // key's identifier.
        keyId = c.explicitSki ? *c.explicitSki : c.subjectKey.keyIdentifier();
      }
    }
    if (withIssuerAndSerial) {
      if (c.issuer != nullptr) {
        // These are the issuer certificate's own issuer name and serial, not its subject name.
        issuerName = c.issuer->issuerDer();
        serial = c.issuer->serialContent();
      } else {
        // For a self-signed certificate, these are the issuer name and serial being written into
        // this certificate.
        issuerName = c.issuerNameDer;
        serial = c.serialContent;
      }
    }
    return ext::authorityKeyId(keyId, issuerName, serial);
  });
}

CertificateBuilder& CertificateBuilder::authorityKeyId(const Bytes& keyId) {
  const Bytes v = ext::authorityKeyId(keyId, std::nullopt, std::nullopt);
  return put("2.5.29.35", false, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::policies(const std::vector<Policy>& list, bool critical) {
  const Bytes v = ext::certificatePolicies(list);
  return put("2.5.29.32", critical, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::crlDistributionPoints(const std::vector<std::string>& uris) {
  std::vector<DistributionPoint> points;
  for (const auto& u : uris) points.push_back({{GeneralName::uri(u)}});
  return crlDistributionPoints(points);
}

CertificateBuilder& CertificateBuilder::crlDistributionPoints(const std::vector<DistributionPoint>& points) {
  const Bytes v = ext::crlDistributionPoints(points);
  return put("2.5.29.31", false, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::subjectAltName(const std::vector<GeneralName>& names, bool critical) {
  const Bytes v = ext::generalNames(names);
  return put("2.5.29.17", critical, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::authorityInfoAccess(const std::vector<AccessDescription>& entries) {
  const Bytes v = ext::authorityInfoAccess(entries);
  return put("1.3.6.1.5.5.7.1.1", false, [v](const Context&) { return v; });
}

CertificateBuilder& CertificateBuilder::extension(std::string_view oid, const Bytes& derValue, bool critical) {
  // There is no search for an existing entry, so a second extension with the same identifier is
  // appended, which put never does.
  extensions_.push_back({der::dotted(oid), critical, [derValue](const Context&) { return derValue; }});
  return *this;
}

CertificateBuilder& CertificateBuilder::withoutExtension(std::string_view oid) {
  const std::string id = der::dotted(oid);
  std::erase_if(extensions_, [&id](const Entry& e) { return e.oid == id; });
  // Removing the SKI also forgets explicit bytes, so a later authorityKeyId falls back to the
  // key's identifier.
  if (id == "2.5.29.14") explicitSki_.reset();
  return *this;
}

Cert CertificateBuilder::build() const {
  ERR_clear_error();  // report only this call's errors
  // The chosen key goes into the certificate and is returned with it.
  const Key subjectKey = key_ ? key_ : Key::pooled(KeyKind::Rsa2048, 0);
  const bool self = !issuer_;
  // The issuer's key was already checked in issuedBy.
  const Key& signer = self ? subjectKey : issuer_.key();
  const Bytes serial = serial_ ? *serial_ : nextSerial();
  const Name subjectName = subject_.empty() ? Name().add("CN", "Teste Quorzel") : subject_;
  const Bytes subjectDer = subjectName.der();
  // An explicit issuerName wins. Otherwise a self-signed certificate uses its own subject, and an
  // issued one uses the issuer certificate's subject DER as encoded.
  const Bytes issuerDer = issuerName_ ? issuerName_->der() : (self ? subjectDer : issuer_.subjectDer());
  const Instant from = notBefore_ ? *notBefore_ : daysFromNow(-1);
  const Instant to = notAfter_ ? *notAfter_ : daysFromNow(365);

  crypt::X509Ptr x(X509_new());
  if (!x) throwOpenSsl("X509_new");
  // OpenSSL stores the version zero-based, so version 3 is written as 2. The && chain skips later
  // setters once one fails.
  bool ok = X509_set_version(x.get(), version_ - 1) == 1;
  ok = ok && X509_set_serialNumber(x.get(), toAsn1Integer(serial).get()) == 1;
  ok = ok && X509_set_subject_name(x.get(), toX509Name(subjectDer).get()) == 1;
  ok = ok && X509_set_issuer_name(x.get(), toX509Name(issuerDer).get()) == 1;
  ok = ok && X509_set1_notBefore(x.get(), toAsn1Time(from, notBeforeForm_).get()) == 1;
  ok = ok && X509_set1_notAfter(x.get(), toAsn1Time(to, notAfterForm_).get()) == 1;
  ok = ok && X509_set_pubkey(x.get(), subjectKey.get()) == 1;
  if (!ok) throwOpenSsl("CertificateBuilder: setting the certificate fields");

  // A null issuer tells the authorityKeyId function to take its self-signed branch.
  const Context ctx{subjectKey, self ? nullptr : &issuer_, serial, issuerDer, explicitSki_};
  for (const auto& e : extensions_) {
    // Value functions run here in insertion order, which is also the order of the extensions in
    // the certificate.
    const auto xe = ext::toX509({e.oid, e.critical, e.value(ctx)});
    if (X509_add_ext(x.get(), xe.get(), -1) != 1) throwOpenSsl("X509_add_ext " + e.oid);
  }
  if (X509_sign(x.get(), signer.get(), evpDigest(digest_)) <= 0) throwOpenSsl("X509_sign");

  const int len = i2d_X509(x.get(), nullptr);
  if (len <= 0) throwOpenSsl("i2d_X509");
  Bytes d(static_cast<std::size_t>(len));
  unsigned char* p = d.data();
  i2d_X509(x.get(), &p);
  // The DER is parsed again, so the returned Cert holds exactly the bytes encoded and carries the
  // subject key.
  Cert cert = Cert::fromDer(d, subjectKey);
  // A difference means OpenSSL re-encoded a name, and the test would not get the bytes it asked
  // for.
  if (cert.subjectDer() != subjectDer || cert.issuerDer() != issuerDer)
    throw PkiError("CertificateBuilder: OpenSSL changed the name encoding");
  return cert;
}

}  // namespace qz::testpki
