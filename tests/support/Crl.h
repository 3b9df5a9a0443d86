#pragma once
// A revocation list made by the test PKI, in every form a test hands to the code under test.
#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/PkiCommon.h"

#include <cstddef>
#include <string>

namespace qz::testpki {

class Crl {
 public:
  Crl() = default;
  explicit Crl(crypt::X509CrlPtr crl);
  // Decodes a DER list (throws PkiError when it does not decode).
  static Crl fromDer(const Bytes& der);

  Crl(const Crl& other);
  Crl& operator=(const Crl& other);
  Crl(Crl&&) noexcept = default;
  Crl& operator=(Crl&&) noexcept = default;
  ~Crl() = default;

  explicit operator bool() const { return crl_ != nullptr; }
  X509_CRL* get() const { return crl_.get(); }
  // A new owning reference to the list.
  crypt::X509CrlPtr x509Crl() const;

  Bytes der() const;
  // "-----BEGIN X509 CRL-----", base64 in 64-character lines, "-----END X509 CRL-----".
  std::string pem() const;
  // Bare base64 of the DER (no markers); lineLength 0 writes one line.
  std::string base64(std::size_t lineLength = 0, std::string_view eol = "\n") const;

 private:
  crypt::X509CrlPtr crl_;
};

}  // namespace qz::testpki
