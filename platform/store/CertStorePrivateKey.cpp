// Private keys of the certificates in the store "my": <SHA1>.key beside <SHA1>.cer, PKCS #8 PEM, mode 0600.
#include <cerrno>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/store/AtomicFile.h"
#include "platform/store/FileDescriptor.h"
#include "platform/store/CertStore.h"
#include "platform/store/StoreFolder.h"

namespace qz::store {
namespace {


// Bytes that held a secret: wiped before their memory is given back.
class SecretBytes {
 public:
  SecretBytes() = default;
  ~SecretBytes() {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
  }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Refuses every request for a password: keys are stored unencrypted, and an encrypted one is unusable
// here rather than a reason to prompt on someone's terminal.
int refusePassword(char*, int, int, void*) { return -1; }

// Reads a key file that is a regular file (not a link), readable by its owner only, and small.
bool readKeyFile(const std::filesystem::path& file, SecretBytes& out) {
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & 077) != 0) return false;
  if (static_cast<std::uint64_t>(st.st_size) > CertStore::kMaxCertificateSize) return false;
  auto& bytes = out.bytes();
  // Sized once from fstat and never grown, so no copy of the secret is left behind by a reallocation.
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool CertStore::hasPrivateKey(const Thumbprint& thumbprint) const {
  if (!isPersonal()) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(certificatePath(thumbprint), ec)) return false;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(keyPath(thumbprint), ec));
}

crypt::EvpPkeyPtr CertStore::readPrivateKey(const Thumbprint& thumbprint) const {
  if (!isPersonal()) return nullptr;
  const auto cert = findCertificate(thumbprint);
  if (!cert) return nullptr;
  SecretBytes pem;
  if (!readKeyFile(keyPath(thumbprint), pem) || pem.bytes().empty()) return nullptr;
  const crypt::BioPtr bio(BIO_new_mem_buf(pem.bytes().data(), static_cast<int>(pem.bytes().size())));
  if (!bio) return nullptr;
  crypt::EvpPkeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, refusePassword, nullptr));
  if (!key || X509_check_private_key(cert->certificate.get(), key.get()) != 1) return nullptr;
  return key;
}

bool CertStore::writePrivateKey(const Thumbprint& thumbprint, const EVP_PKEY* key) {
  if (!isPersonal() || key == nullptr) return false;
  if (!ensureFolder(folder_, folderMode())) return false;
  const FolderLock lock(folder_, FolderLock::Mode::Exclusive, false);
  if (!lock.locked()) return false;
  const auto cert = findCertificate(thumbprint);
  if (!cert || X509_check_private_key(cert->certificate.get(), key) != 1) return false;

  // Secure-heap memory BIO: the PEM text is wiped when the BIO is freed.
  const crypt::BioPtr bio(BIO_new(BIO_s_secmem()));
  if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return false;
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  if (size <= 0 || data == nullptr) return false;
  return writeFileAtomically(
      keyPath(thumbprint),
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)),
      0600);
}

}  // namespace qz::store
