#pragma once
// Fluent builder of X.509 revocation lists (version 1 or 2). OpenSSL assembles and signs the list;
// entries stay in the order they were added; extensions are written only when asked for, in the
// order authority key identifier, CRL number, then the others as added.
//
//   Crl crl = CrlBuilder().issuer(ca).crlNumber(1234).authorityKeyId()
//                 .revoke(ee, utc(2009, 5, 4, 13, 34, 43), 1).build();
#include "tests/support/Cert.h"
#include "tests/support/Crl.h"
#include "tests/support/Extensions.h"
#include "tests/support/Name.h"
#include "tests/support/PkiCommon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz::testpki {

// Reason codes of the CRL entry reason extension.
namespace reason {
inline constexpr int Unspecified = 0, KeyCompromise = 1, CaCompromise = 2, AffiliationChanged = 3, Superseded = 4,
                     CessationOfOperation = 5, CertificateHold = 6, RemoveFromCrl = 8, PrivilegeWithdrawn = 9,
                     AaCompromise = 10;
}

class CrlBuilder {
 public:
  CrlBuilder() = default;

  // Issuer certificate: its subject is the list's issuer, its key signs (required).
  CrlBuilder& issuer(const Cert& issuerWithKey);
  // Issuer name written in the list instead of the issuer certificate's subject.
  CrlBuilder& issuerName(const Name& name);
  // Version 1 (no version field) or 2 (default).
  CrlBuilder& version(int v);
  // thisUpdate (default: one hour ago) and nextUpdate (default: seven days ahead).
  CrlBuilder& thisUpdate(Instant t, TimeForm form = TimeForm::Auto);
  CrlBuilder& nextUpdate(Instant t, TimeForm form = TimeForm::Auto);
  CrlBuilder& noNextUpdate();
  // A revoked entry: serial content octets (or the certificate's serial), date, optional reason code.
  CrlBuilder& revoke(const Bytes& serialContent, Instant when, std::optional<int> reasonCode = std::nullopt);
  CrlBuilder& revoke(const Cert& cert, Instant when, std::optional<int> reasonCode = std::nullopt);
  // CRL number extension: any value, or INTEGER content octets as they are.
  CrlBuilder& crlNumber(std::int64_t value);
  CrlBuilder& crlNumberContent(const Bytes& content);
  // Authority key identifier of the issuer certificate (its subject key identifier, else its key's), or given.
  CrlBuilder& authorityKeyId();
  CrlBuilder& authorityKeyId(const Bytes& keyId);
  // Any list extension, appended as it is.
  CrlBuilder& extension(std::string_view oid, const Bytes& derValue, bool critical = false);
  // Signature digest (default SHA-256).
  CrlBuilder& digest(Digest d);

  Crl build() const;

 private:
  struct Entry {
    Bytes serial;
    Instant when;
    std::optional<int> reason;
  };
  int version_ = 2;
  Cert issuer_;
  std::optional<Name> issuerName_;
  std::optional<Instant> thisUpdate_, nextUpdate_;
  TimeForm thisForm_ = TimeForm::Auto, nextForm_ = TimeForm::Auto;
  bool noNextUpdate_ = false;
  std::vector<Entry> entries_;
  std::optional<Bytes> crlNumber_;
  bool akiFromIssuer_ = false;
  std::optional<Bytes> akiKeyId_;
  std::vector<Extension> extra_;
  Digest digest_ = Digest::Sha256;
};

}  // namespace qz::testpki
