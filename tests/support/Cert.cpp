/*
 * Holds an OpenSSL X509 handle together with the certificate's private key and converts it to the
 * forms tests need. A copy shares the same X509 object by taking another reference through x509(),
 * while a move hands the handle over. Every conversion throws PkiError on an empty Cert. The
 * serial and names are read back from the certificate as it is encoded.
 */
#include "tests/support/Cert.h"

#include "tests/support/Der.h"
#include "tests/support/Name.h"

#include <openssl/pem.h>

namespace qz::testpki {

namespace {

void requireCert(const X509* x) {
  if (x == nullptr) throw PkiError("Cert: empty certificate");
}

}  // namespace

Cert::Cert(crypt::X509Ptr x509, Key key) : x509_(std::move(x509)), key_(std::move(key)) {}

Cert Cert::fromDer(const Bytes& der, Key key) {
  const unsigned char* p = der.data();
  crypt::X509Ptr x(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!x) throwOpenSsl("Cert::fromDer: d2i_X509");
  // d2i_X509 stops at the end of the first element, so input with anything after the certificate
  // is rejected here.
  if (p != der.data() + der.size()) throw PkiError("Cert::fromDer: trailing bytes");
  return Cert(std::move(x), std::move(key));
}

Cert::Cert(const Cert& other) : key_(other.key_) {
  // An empty source leaves x509_ null instead of throwing from x509().
  if (other.x509_) x509_ = other.x509();
}

Cert& Cert::operator=(const Cert& other) {
  if (this != &other) {
    x509_ = other.x509_ ? other.x509() : nullptr;
    key_ = other.key_;
  }
  return *this;
}

crypt::X509Ptr Cert::x509() const {
  requireCert(x509_.get());
  // The reference count is raised before wrapping, so the returned pointer and x509_ each release
  // one reference.
  X509_up_ref(x509_.get());
  return crypt::X509Ptr(x509_.get());
}

Bytes Cert::der() const {
  requireCert(x509_.get());
  const int len = i2d_X509(x509_.get(), nullptr);
  if (len <= 0) throwOpenSsl("i2d_X509");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_X509(x509_.get(), &p);
  return out;
}

std::string Cert::pem() const {
  requireCert(x509_.get());
  crypt::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), x509_.get()) != 1) throwOpenSsl("PEM_write_bio_X509");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

std::string Cert::base64(std::size_t lineLength, std::string_view eol) const { return toBase64(der(), lineLength, eol); }

std::string Cert::thumbprint() const { return toHex(sha1Of(der())); }

Bytes Cert::serialContent() const {
  requireCert(x509_.get());
  const ASN1_INTEGER* serial = X509_get0_serialNumber(x509_.get());
  const int len = i2d_ASN1_INTEGER(serial, nullptr);
  if (len <= 0) throwOpenSsl("i2d_ASN1_INTEGER");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_ASN1_INTEGER(serial, &p);
  // i2d writes the whole INTEGER TLV; contentOf strips the tag and length so the result is the
  // content octets that CertificateBuilder::serial takes.
  return der::contentOf(out);
}

Bytes Cert::subjectDer() const {
  requireCert(x509_.get());
  return nameDer(X509_get_subject_name(x509_.get()));
}

Bytes Cert::issuerDer() const {
  requireCert(x509_.get());
  return nameDer(X509_get_issuer_name(x509_.get()));
}

}  // namespace qz::testpki
