/*
 * Builds a PKCS #12 with OpenSSL's PKCS12_create from a certificate with its key and an optional
 * chain, then serializes it with the usual length-then-write pair of i2d calls.
 */
#include "tests/support/Pkcs12.h"

#include <openssl/err.h>

#include <string>

namespace qz::testpki {

Bytes makePkcs12(const Cert& cert, std::string_view password, const std::vector<Cert>& chain,
                 std::string_view friendlyName) {
  if (!cert || !cert.key()) throw PkiError("makePkcs12: the certificate needs its private key");
  ERR_clear_error();  // report only this call's errors
  crypt::X509StackPtr ca(sk_X509_new_null());
  if (!ca) throwOpenSsl("sk_X509_new_null");
  for (const auto& c : chain) {
    crypt::X509Ptr x = c.x509();
    if (sk_X509_push(ca.get(), x.get()) <= 0) throwOpenSsl("sk_X509_push");
    // sk_X509_push takes over the reference only on success, so x gives it up afterwards and still
    // frees it if the push throws.
    x.release();
  }
  const std::string pass(password);
  const std::string name(friendlyName);
  // The zeros select OpenSSL's defaults for algorithms, iteration counts and key type; an empty
  // friendly name is passed as null so no name is written.
  crypt::Pkcs12Ptr p12(PKCS12_create(pass.c_str(), name.empty() ? nullptr : name.c_str(), cert.key().get(), cert.get(),
                                     ca.get(), 0, 0, 0, 0, 0));
  if (!p12) throwOpenSsl("PKCS12_create");
  const int len = i2d_PKCS12(p12.get(), nullptr);
  if (len <= 0) throwOpenSsl("i2d_PKCS12");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_PKCS12(p12.get(), &p);
  return out;
}

}  // namespace qz::testpki
