/*
 * Names the signature algorithm by an exact match on three dotted identifiers; any other
 * identifier leaves the name empty.
 */
#include "component/crl/ZovX509AlgoritmoAssinatura.h"

namespace qz {

ZovX509AlgoritmoAssinatura::ZovX509AlgoritmoAssinatura(std::string oid) : oid_(std::move(oid)) {
  if (oid_ == "1.2.840.113549") {
    nome_ = "RSA";
  } else if (oid_ == "1.2.840.113549.1.1.5") {
    nome_ = "SHA1RSA";
  } else if (oid_ == "1.2.840.113549.1.1.1") {
    nome_ = "RSARSA";
  }
}

}  // namespace qz
