/*
 * Wraps one OpenSSL X509_CRL and hands it out as DER, PEM or bare base64. Copies share the same
 * underlying list by taking another reference instead of duplicating it. Every accessor that needs
 * the list throws PkiError when the wrapper is empty.
 */
#include "tests/support/Crl.h"

#include <openssl/pem.h>

namespace qz::testpki {

namespace {

void requireCrl(const X509_CRL* c) {
  if (c == nullptr) throw PkiError("Crl: empty list");
}

}  // namespace

Crl::Crl(crypt::X509CrlPtr crl) : crl_(std::move(crl)) {}

Crl Crl::fromDer(const Bytes& der) {
  const unsigned char* p = der.data();
  crypt::X509CrlPtr c(d2i_X509_CRL(nullptr, &p, static_cast<long>(der.size())));
  if (!c) throwOpenSsl("Crl::fromDer: d2i_X509_CRL");
  // A buffer holding more than one element is rejected rather than read only up to the first.
  if (p != der.data() + der.size()) throw PkiError("Crl::fromDer: trailing bytes");
  return Crl(std::move(c));
}

Crl::Crl(const Crl& other) {
  if (other.crl_) crl_ = other.x509Crl();
}

Crl& Crl::operator=(const Crl& other) {
  if (this != &other) crl_ = other.crl_ ? other.x509Crl() : nullptr;
  return *this;
}

crypt::X509CrlPtr Crl::x509Crl() const {
  requireCrl(crl_.get());
  // The up-ref gives the returned handle its own reference, so crl_ and the caller each release
  // one.
  X509_CRL_up_ref(crl_.get());
  return crypt::X509CrlPtr(crl_.get());
}

Bytes Crl::der() const {
  requireCrl(crl_.get());
  // The first pass, with a null buffer, only measures; the second writes into the sized vector.
  const int len = i2d_X509_CRL(crl_.get(), nullptr);
  if (len <= 0) throwOpenSsl("i2d_X509_CRL");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_X509_CRL(crl_.get(), &p);
  return out;
}

std::string Crl::pem() const {
  requireCrl(crl_.get());
  crypt::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509_CRL(bio.get(), crl_.get()) != 1) throwOpenSsl("PEM_write_bio_X509_CRL");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

std::string Crl::base64(std::size_t lineLength, std::string_view eol) const { return toBase64(der(), lineLength, eol); }

}  // namespace qz::testpki
