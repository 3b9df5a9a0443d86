// Revocation lists of a store: crls/<SHA1 of the DER>.crl, at most one current list per issuer name.
#include <functional>

#include "platform/store/AtomicFile.h"
#include "platform/store/CertStore.h"
#include "platform/store/StoreFolder.h"

namespace qz::store {
namespace {

// One DER list filling the whole buffer, with a thisUpdate that is a well-formed time; null otherwise.
crypt::X509CrlPtr decodeWholeCrl(std::span<const std::uint8_t> der) {
  if (der.empty() || der.size() > CertStore::kMaxCrlSize) return nullptr;
  const unsigned char* p = der.data();
  crypt::X509CrlPtr crl(d2i_X509_CRL(nullptr, &p, static_cast<long>(der.size())));
  if (!crl || p != der.data() + der.size()) return nullptr;
  const ASN1_TIME* thisUpdate = X509_CRL_get0_lastUpdate(crl.get());
  if (thisUpdate == nullptr || ASN1_TIME_check(thisUpdate) != 1) return nullptr;
  return crl;
}

// Calls `visit` with every readable list of `folder`, in file-name order, one at a time (lists can be large).
void forEachCrl(const std::filesystem::path& folder, const std::function<void(StoredCrl&&)>& visit) {
  for (const auto& [digest, file] : listThumbprintFiles(folder, ".crl")) {
    auto bytes = readWholeFile(file, CertStore::kMaxCrlSize);
    if (!bytes) continue;
    const auto actual = sha1Of(*bytes);
    if (!actual || *actual != digest) continue;
    auto crl = decodeWholeCrl(*bytes);
    if (!crl) continue;
    visit(StoredCrl{digest, std::move(*bytes), std::move(crl)});
  }
}

bool sameIssuer(const X509_CRL* a, const X509_CRL* b) {
  return X509_NAME_cmp(X509_CRL_get_issuer(a), X509_CRL_get_issuer(b)) == 0;
}

// True when `a`'s thisUpdate is strictly later than `b`'s. Both times were checked when decoded.
bool issuedLater(const X509_CRL* a, const X509_CRL* b) {
  int days = 0;
  int seconds = 0;
  if (ASN1_TIME_diff(&days, &seconds, X509_CRL_get0_lastUpdate(b), X509_CRL_get0_lastUpdate(a)) != 1) return false;
  return days > 0 || seconds > 0;
}

}  // namespace

AddResult CertStore::addCrl(std::span<const std::uint8_t> der) {
  const auto incoming = decodeWholeCrl(der);
  if (!incoming) return AddResult::Failed;
  const auto digest = sha1Of(der);
  if (!digest) return AddResult::Failed;
  const auto lists = crlFolder();
  if (!ensureFolder(folder_, folderMode()) || !ensureFolder(lists, folderMode())) return AddResult::Failed;
  const FolderLock lock(folder_, FolderLock::Mode::Exclusive, false);
  if (!lock.locked()) return AddResult::Failed;

  bool asNewExists = false;
  std::vector<std::filesystem::path> superseded;
  forEachCrl(lists, [&](StoredCrl&& present) {
    if (!sameIssuer(present.crl.get(), incoming.get())) return;
    if (issuedLater(incoming.get(), present.crl.get())) {
      superseded.push_back(lists / (thumbprintHex(present.digest) + ".crl"));
    } else {
      asNewExists = true;
    }
  });
  if (asNewExists) return AddResult::AlreadyExists;

  // The new list is in place before the old ones go: a crash in between leaves an extra old list,
  // which lookups and the next addition pass over, never a store without the issuer's list.
  if (!writeFileAtomically(lists / (thumbprintHex(*digest) + ".crl"), der, 0644)) return AddResult::Failed;
  for (const auto& old : superseded) removeFileDurably(old);
  return AddResult::Added;
}

AddResult CertStore::addCrl(const X509_CRL* crl) {
  if (crl == nullptr) return AddResult::Failed;
  unsigned char* raw = nullptr;
  // i2d_X509_CRL takes a non-const list in OpenSSL 3.0 but only reads it.
  const int size = i2d_X509_CRL(const_cast<X509_CRL*>(crl), &raw);
  const crypt::OpenSslMemPtr<unsigned char> owned(raw);
  if (size <= 0) return AddResult::Failed;
  return addCrl(std::span<const std::uint8_t>(owned.get(), static_cast<std::size_t>(size)));
}

std::vector<StoredCrl> CertStore::crls() const {
  std::vector<StoredCrl> out;
  forEachCrl(crlFolder(), [&](StoredCrl&& crl) { out.push_back(std::move(crl)); });
  return out;
}

std::optional<StoredCrl> CertStore::findCrlIssuedBy(const X509* issuer) const {
  if (issuer == nullptr) return std::nullopt;
  EVP_PKEY* issuerKey = X509_get0_pubkey(issuer);
  if (issuerKey == nullptr) return std::nullopt;
  const X509_NAME* issuerName = X509_get_subject_name(issuer);
  std::optional<StoredCrl> best;
  forEachCrl(crlFolder(), [&](StoredCrl&& crl) {
    if (X509_NAME_cmp(X509_CRL_get_issuer(crl.crl.get()), issuerName) != 0) return;
    if (X509_CRL_verify(crl.crl.get(), issuerKey) != 1) return;
    if (!best || issuedLater(crl.crl.get(), best->crl.get())) best = std::move(crl);
  });
  return best;
}

}  // namespace qz::store
