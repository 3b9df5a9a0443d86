// Opening stores and their certificates. Private keys: CertStorePrivateKey.cpp; lists: CertStoreCrl.cpp.
#include "platform/store/CertStore.h"

#include "platform/store/AtomicFile.h"
#include "platform/store/DataHome.h"
#include "platform/store/StoreFolder.h"
#include "platform/store/StoreName.h"

namespace qz::store {
namespace {

// One DER certificate filling the whole buffer; null otherwise.
crypt::X509Ptr decodeWholeCertificate(std::span<const std::uint8_t> der) {
  // A size above kMaxCertificateSize is refused without parsing.
  if (der.empty() || der.size() > CertStore::kMaxCertificateSize) return nullptr;
  const unsigned char* p = der.data();
  crypt::X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  // d2i_X509 advances p past what it consumed, so a p short of the end means trailing bytes follow
  // the certificate.
  if (!cert || p != der.data() + der.size()) return nullptr;
  return cert;
}

// The certificate file at `file`, when it holds exactly one certificate whose SHA-1 is `thumbprint`.
std::optional<StoredCertificate> loadCertificateFile(const std::filesystem::path& file, const Thumbprint& thumbprint) {
  auto bytes = readWholeFile(file, CertStore::kMaxCertificateSize);
  if (!bytes) return std::nullopt;
  // The digest of the bytes read must equal the thumbprint in the file's name, so a renamed or
  // altered file is skipped before any decoding.
  const auto digest = sha1Of(*bytes);
  if (!digest || *digest != thumbprint) return std::nullopt;
  auto cert = decodeWholeCertificate(*bytes);
  if (!cert) return std::nullopt;
  return StoredCertificate{thumbprint, std::move(*bytes), std::move(cert)};
}

}  // namespace

std::optional<CertStore> CertStore::open(StoreLocation location, std::string_view ansiName) {
  const auto folderName = storeFolderName(ansiName);
  if (!folderName) return std::nullopt;
  auto folder = storesFolder(location) / *folderName;
  // Names that isStandardStoreFolder accepts open before their folder exists; any other name needs
  // its folder to exist already.
  if (!isStandardStoreFolder(*folderName)) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  }
  return CertStore(location, lowerAnsi(ansiName), std::move(folder));
}

std::filesystem::path CertStore::storesFolder(StoreLocation location) {
  return (location == StoreLocation::CurrentUser ? userHome() : machineHome()) / "stores";
}

std::filesystem::path CertStore::certificatePath(const Thumbprint& thumbprint) const {
  return folder_ / (thumbprintHex(thumbprint) + ".cer");
}

std::filesystem::path CertStore::keyPath(const Thumbprint& thumbprint) const {
  return folder_ / (thumbprintHex(thumbprint) + ".key");
}

std::vector<StoredCertificate> CertStore::certificates() const {
  std::vector<StoredCertificate> out;
  // Each listed file is loaded and checked. A file that fails is left out without an error.
  for (const auto& [thumbprint, file] : listThumbprintFiles(folder_, ".cer")) {
    if (auto cert = loadCertificateFile(file, thumbprint)) out.push_back(std::move(*cert));
  }
  return out;
}

std::optional<StoredCertificate> CertStore::findCertificate(const Thumbprint& thumbprint) const {
  return loadCertificateFile(certificatePath(thumbprint), thumbprint);
}

AddResult CertStore::addCertificate(std::span<const std::uint8_t> der, AddDisposition disposition) {
  // Decoding first rejects anything but exactly one certificate, before the folder is touched.
  if (!decodeWholeCertificate(der)) return AddResult::Failed;
  const auto thumbprint = sha1Of(der);
  if (!thumbprint) return AddResult::Failed;
  // The folder is created before locking because the lock file lives inside it, and FolderLock is
  // told not to create it.
  if (!ensureFolder(folder_, folderMode())) return AddResult::Failed;
  const FolderLock lock(folder_, FolderLock::Mode::Exclusive, false);
  if (!lock.locked()) return AddResult::Failed;

  const auto target = certificatePath(*thumbprint);
  // Always and ReplaceExisting skip this check and write over whatever file is there.
  if (disposition == AddDisposition::New || disposition == AddDisposition::UseExisting) {
    // A damaged file under the same name does not count as present: writing repairs it.
    if (loadCertificateFile(target, *thumbprint)) return AddResult::AlreadyExists;
  }
  // The thumbprint is the SHA-1 of these exact bytes, so the file passes loadCertificateFile's
  // digest check when read back.
  return writeFileAtomically(target, der, 0644) ? AddResult::Added : AddResult::Failed;
}

AddResult CertStore::addCertificate(const X509* certificate, AddDisposition disposition) {
  if (certificate == nullptr) return AddResult::Failed;
  unsigned char* raw = nullptr;
  // With raw null, i2d_X509 allocates the DER. owned takes it before the size check, so it is
  // released on failure too.
  const int size = i2d_X509(certificate, &raw);
  const crypt::OpenSslMemPtr<unsigned char> owned(raw);
  if (size <= 0) return AddResult::Failed;
  return addCertificate(std::span<const std::uint8_t>(owned.get(), static_cast<std::size_t>(size)), disposition);
}

bool CertStore::removeCertificate(const Thumbprint& thumbprint) {
  std::error_code ec;
  // A missing folder means nothing to remove, and the folder is not created.
  if (!std::filesystem::is_directory(folder_, ec)) return false;
  const FolderLock lock(folder_, FolderLock::Mode::Exclusive, false);
  if (!lock.locked()) return false;
  const auto target = certificatePath(thumbprint);
  // Only a file that loads and matches its thumbprint counts as held, so a damaged file is left in
  // place and the call returns false.
  if (!loadCertificateFile(target, thumbprint)) return false;
  return removeFileDurably(target);
}

}  // namespace qz::store
