/*
 * Decodes the authority key identifier extension's value with OpenSSL once, in the constructor,
 * and keeps its key identifier as upper-case hex.
 */
#include "component/crl/ZovX509AuthorityKeyIdentifier.h"

#include "platform/crypt/HexDigits.h"
#include "platform/crypt/OpenSslHandles.h"

namespace qz {

ZovX509AuthorityKeyIdentifier::ZovX509AuthorityKeyIdentifier(std::string oid, bool critica,
                                                             std::vector<std::uint8_t> valor)
    : ZovX509Extensao(std::move(oid), critica, std::move(valor)) {
  const auto& bytes = this->valor();
  const unsigned char* p = bytes.data();
  crypt::AuthorityKeyIdPtr aki(d2i_AUTHORITY_KEYID(nullptr, &p, static_cast<long>(bytes.size())));
  // The value must decode as exactly one AUTHORITY_KEYID with no trailing bytes and must carry a
  // key identifier; otherwise identificador_ stays empty. aki is freed on every return.
  if (!aki || p != bytes.data() + bytes.size() || aki->keyid == nullptr) return;
  identificador_ = crypt::hexUpper(ASN1_STRING_get0_data(aki->keyid), static_cast<std::size_t>(ASN1_STRING_length(aki->keyid)));
}

}  // namespace qz
