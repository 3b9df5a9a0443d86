#pragma once
// Fluent builder of X.509 certificates. OpenSSL assembles and signs the certificate; names and
// extension values are written exactly as asked (see Der.h). Typed extension setters replace an
// earlier extension of the same identifier in place; extension() always appends, so a test can
// put the same identifier twice. Extensions appear in the certificate in the order they were added.
//
//   Cert ca = CertificateBuilder().subject(Name{{"CN", "AC"}}).key(Key::pooled(KeyKind::Rsa2048, 1))
//                 .basicConstraints(true).keyUsage(ku::KeyCertSign | ku::CrlSign).build();
//   Cert ee = CertificateBuilder().subject(Name{{"CN", "Fulano"}}).key(Key::pooled(KeyKind::Rsa2048, 2))
//                 .issuedBy(ca).authorityKeyId().build();
#include "tests/support/Cert.h"
#include "tests/support/Extensions.h"
#include "tests/support/GeneralName.h"
#include "tests/support/Key.h"
#include "tests/support/Name.h"
#include "tests/support/PkiCommon.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qz::testpki {

class CertificateBuilder {
 public:
  CertificateBuilder() = default;

  // X.509 version 1, 2 or 3 (default 3). Version 1 omits the version field; extensions added to a
  // version 1 certificate are still written (a malformed certificate, on purpose).
  CertificateBuilder& version(int v);
  // Subject name (default CN=Teste Quorzel).
  CertificateBuilder& subject(const Name& name);
  // Issuer name written in the certificate, instead of the issuer's subject (or the own subject).
  CertificateBuilder& issuerName(const Name& name);
  // Serial number INTEGER content octets as they are (e.g. 00 8F 12, or 8F 12 which reads negative);
  // OpenSSL refuses non-minimal encodings such as 00 00 01. Default: a process-wide counter.
  CertificateBuilder& serial(const Bytes& content);
  CertificateBuilder& serial(std::uint64_t value);
  // Validity (default: one day ago to one year ahead).
  CertificateBuilder& notBefore(Instant t, TimeForm form = TimeForm::Auto);
  CertificateBuilder& notAfter(Instant t, TimeForm form = TimeForm::Auto);
  CertificateBuilder& validity(Instant from, Instant to, TimeForm form = TimeForm::Auto);
  // Subject key (default: Key::pooled(KeyKind::Rsa2048, 0)); it signs when the certificate is self-signed.
  CertificateBuilder& key(const Key& k);
  // Signed by `issuer` with issuer.key(); without it the certificate is self-signed.
  CertificateBuilder& issuedBy(const Cert& issuer);
  CertificateBuilder& selfSigned();
  // Signature digest (default SHA-256).
  CertificateBuilder& digest(Digest d);

  // Standard extensions.
  CertificateBuilder& basicConstraints(bool ca, std::optional<int> pathLength = std::nullopt, bool critical = true);
  CertificateBuilder& keyUsage(unsigned bits, bool critical = true);
  CertificateBuilder& extendedKeyUsage(const std::vector<std::string>& oids, bool critical = false);
  // Subject key identifier: the key's SHA-1 identifier, or the bytes given.
  CertificateBuilder& subjectKeyId();
  CertificateBuilder& subjectKeyId(const Bytes& keyId);
  // Authority key identifier taken from the issuer (its subject key identifier, else its key's
  // identifier; its issuer name and serial); for a self-signed certificate from the certificate itself.
  CertificateBuilder& authorityKeyId(bool withKeyId = true, bool withIssuerAndSerial = false);
  // Authority key identifier with exactly this key identifier.
  CertificateBuilder& authorityKeyId(const Bytes& keyId);
  CertificateBuilder& policies(const std::vector<Policy>& policies, bool critical = false);
  // One distribution point per URI, or the points given.
  CertificateBuilder& crlDistributionPoints(const std::vector<std::string>& uris);
  CertificateBuilder& crlDistributionPoints(const std::vector<DistributionPoint>& points);
  CertificateBuilder& subjectAltName(const std::vector<GeneralName>& names, bool critical = false);
  CertificateBuilder& authorityInfoAccess(const std::vector<AccessDescription>& entries);
  // Any extension, appended as it is.
  CertificateBuilder& extension(std::string_view oid, const Bytes& derValue, bool critical = false);
  // Drops every extension with that identifier added so far.
  CertificateBuilder& withoutExtension(std::string_view oid);

  // Builds and signs; the result carries the subject key.
  Cert build() const;

 private:
  struct Context;
  using ValueFn = std::function<Bytes(const Context&)>;
  struct Entry {
    std::string oid;  // dotted
    bool critical = false;
    ValueFn value;
  };
  CertificateBuilder& put(std::string_view oid, bool critical, ValueFn value);

  int version_ = 3;
  Name subject_;
  std::optional<Name> issuerName_;
  std::optional<Bytes> serial_;
  std::optional<Instant> notBefore_, notAfter_;
  TimeForm notBeforeForm_ = TimeForm::Auto, notAfterForm_ = TimeForm::Auto;
  Key key_;
  Cert issuer_;
  Digest digest_ = Digest::Sha256;
  std::optional<Bytes> explicitSki_;
  std::vector<Entry> extensions_;
};

}  // namespace qz::testpki
