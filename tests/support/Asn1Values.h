#pragma once
// OpenSSL values made from the exact DER the test PKI writes.
#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/PkiCommon.h"

namespace qz::testpki {

// INTEGER with these content octets; throws PkiError when OpenSSL would not write them back unchanged
// (non-minimal encodings).
crypt::Asn1IntegerPtr toAsn1Integer(const Bytes& content);
// UTCTime or GeneralizedTime of an instant.
crypt::Asn1TimePtr toAsn1Time(Instant t, TimeForm form);
// A name decoded from its DER (OpenSSL keeps the bytes).
crypt::X509NamePtr toX509Name(const Bytes& nameDer);

}  // namespace qz::testpki
