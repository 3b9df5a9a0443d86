/*
 * Builds an issuer name's components from its dotted-identifier rendering, which the issuer
 * splitter reads; both constructors go through ZovX509Nome::carregar.
 */
#include "component/certificates/ZovX509Emissor.h"

namespace qz {

ZovX509Emissor::ZovX509Emissor(const std::uint8_t* der, std::size_t length) {
  carregar(der, length, crypt::NameForm::DottedOids);
}

ZovX509Emissor::ZovX509Emissor(const X509_NAME* name) { carregar(name, crypt::NameForm::DottedOids); }

}  // namespace qz
