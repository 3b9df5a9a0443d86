/*
 * Turns DER written by the test PKI into OpenSSL values by decoding it, so OpenSSL holds the exact
 * bytes the Der helpers produced. INTEGERs also get a round-trip check. Times and names are
 * decoded and returned without one. Every failure throws.
 */
#include "tests/support/Asn1Values.h"

#include "tests/support/Der.h"

namespace qz::testpki {

crypt::Asn1IntegerPtr toAsn1Integer(const Bytes& content) {
  const Bytes d = der::integerContent(content);
  const unsigned char* p = d.data();
  crypt::Asn1IntegerPtr i(d2i_ASN1_INTEGER(nullptr, &p, static_cast<long>(d.size())));
  if (!i) throwOpenSsl("OpenSSL refuses INTEGER content " + toHex(content));
  // OpenSSL keeps integers as sign and magnitude; make sure they come back exactly as asked.
  const int len = i2d_ASN1_INTEGER(i.get(), nullptr);
  // When len is zero or negative the buffer stays empty, and the condition below throws before
  // anything is written into it.
  Bytes back(static_cast<std::size_t>(len > 0 ? len : 0));
  unsigned char* q = back.data();
  if (len <= 0 || i2d_ASN1_INTEGER(i.get(), &q) != len || back != d)
    throw PkiError("INTEGER content " + toHex(content) + " does not survive OpenSSL unchanged");
  return i;
}

crypt::Asn1TimePtr toAsn1Time(Instant t, TimeForm form) {
  const Bytes d = der::time(t, form);
  const unsigned char* p = d.data();
  crypt::Asn1TimePtr a(d2i_ASN1_TIME(nullptr, &p, static_cast<long>(d.size())));
  if (!a) throwOpenSsl("d2i_ASN1_TIME");
  return a;
}

crypt::X509NamePtr toX509Name(const Bytes& nameDer) {
  const unsigned char* p = nameDer.data();
  crypt::X509NamePtr n(d2i_X509_NAME(nullptr, &p, static_cast<long>(nameDer.size())));
  if (!n) throwOpenSsl("d2i_X509_NAME");
  return n;
}

}  // namespace qz::testpki
