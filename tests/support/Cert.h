#pragma once
// A certificate made by the test PKI together with its private key (when known), in every form a
// test hands to the code under test: OpenSSL handle, DER, PEM, base64.
#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/Key.h"
#include "tests/support/PkiCommon.h"

#include <cstddef>
#include <string>

namespace qz::testpki {

class Cert {
 public:
  Cert() = default;
  // Takes the certificate; `key` is its private key, if the test has it.
  explicit Cert(crypt::X509Ptr x509, Key key = {});
  // Decodes a DER certificate (throws PkiError when it does not decode).
  static Cert fromDer(const Bytes& der, Key key = {});

  Cert(const Cert& other);
  Cert& operator=(const Cert& other);
  Cert(Cert&&) noexcept = default;
  Cert& operator=(Cert&&) noexcept = default;
  ~Cert() = default;

  explicit operator bool() const { return x509_ != nullptr; }
  X509* get() const { return x509_.get(); }
  const Key& key() const { return key_; }
  // A new owning reference to the certificate.
  crypt::X509Ptr x509() const;

  Bytes der() const;
  // "-----BEGIN CERTIFICATE-----", 64-character lines.
  std::string pem() const;
  // Base64 of the DER; lineLength 0 writes one line.
  std::string base64(std::size_t lineLength = 0, std::string_view eol = "\n") const;
  // SHA-1 of the DER as 40 upper-case hex digits.
  std::string thumbprint() const;
  // Content octets of the serial number INTEGER, as encoded.
  Bytes serialContent() const;
  // Subject and issuer Name DER, as encoded in the certificate.
  Bytes subjectDer() const;
  Bytes issuerDer() const;

 private:
  crypt::X509Ptr x509_;
  Key key_;
};

}  // namespace qz::testpki
