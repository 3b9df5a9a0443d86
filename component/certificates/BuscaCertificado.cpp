/*
 * Turns thumbprint text into a 20-byte hash and searches a fixed list of system stores for it. It
 * returns an OpenSSL certificate decoded from the stored DER bytes, so the result does not depend
 * on the store staying open.
 */
#include "component/certificates/BuscaCertificado.h"

#include <algorithm>
#include <utility>

#include "component/frame/HexText.h"
#include "platform/store/CertStore.h"

namespace qz {

std::optional<store::Thumbprint> thumbprintDoTexto(const std::string& valor) {
  // Length is checked before decoding, so text of any other length fails without calling
  // hexDecode.
  if (valor.size() != 40) return std::nullopt;
  const auto bytes = hexDecode(valor);
  if (!bytes || bytes->empty()) return std::nullopt;
  // The decoded bytes go into a zero-filled buffer; the first 20 bytes are the hash looked for.
  store::Thumbprint thumbprint{};
  std::copy_n(bytes->begin(), std::min(bytes->size(), thumbprint.size()), thumbprint.begin());
  return thumbprint;
}

crypt::X509Ptr buscarPorThumbprint(const store::Thumbprint& thumbprint) {
  using store::StoreLocation;
  static constexpr std::pair<StoreLocation, const char*> kOrder[] = {
      {StoreLocation::CurrentUser, "my"},          {StoreLocation::LocalMachine, "my"},
      {StoreLocation::CurrentUser, "addressbook"}, {StoreLocation::CurrentUser, "ca"},
      {StoreLocation::CurrentUser, "root"},
  };
  for (const auto& [location, name] : kOrder) {
    const auto store = store::CertStore::open(location, name);
    if (!store) continue;
    auto found = store->findCertificate(thumbprint);
    if (!found) continue;
    const unsigned char* p = found->der.data();
    // d2i_X509 advances p. A DER blob that does not decode moves on to the next store instead of
    // ending the lookup.
    crypt::X509Ptr copy(d2i_X509(nullptr, &p, static_cast<long>(found->der.size())));
    if (copy) return copy;
  }
  return nullptr;
}

}  // namespace qz
