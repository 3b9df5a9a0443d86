/*
 * Builds a subject name's components from its short-key rendering (CN=...), which the subject
 * splitter reads; both constructors go through ZovX509Nome::carregar.
 */
#include "component/certificates/ZovX509Assunto.h"

namespace qz {

ZovX509Assunto::ZovX509Assunto(const std::uint8_t* der, std::size_t length) {
  carregar(der, length, crypt::NameForm::ShortKeys);
}

ZovX509Assunto::ZovX509Assunto(const X509_NAME* name) { carregar(name, crypt::NameForm::ShortKeys); }

}  // namespace qz
