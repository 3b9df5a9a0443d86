#pragma once
// PKCS #12 files holding a certificate, its private key and optionally its chain.
#include "tests/support/Cert.h"
#include "tests/support/PkiCommon.h"

#include <string_view>
#include <vector>

namespace qz::testpki {

// DER of a PKCS #12 protected by `password` (OpenSSL's default algorithms: PBES2/AES-256, SHA-256 MAC),
// with `cert` and its key, the `chain` certificates and, when not empty, the friendly name.
Bytes makePkcs12(const Cert& cert, std::string_view password, const std::vector<Cert>& chain = {},
                 std::string_view friendlyName = "");

}  // namespace qz::testpki
