#pragma once
// A system certificate store of the current user or of the local machine, kept as one folder of files:
//
//   stores/<name>/<SHA1>.cer        a certificate, DER, named by its thumbprint (40 upper-case hex digits)
//   stores/<name>/<SHA1>.key        the private key of that certificate, PKCS #8 PEM, mode 0600 (store `my` only)
//   stores/<name>/crls/<SHA1>.crl   a revocation list, DER, named by the SHA-1 of its DER
//
// An object is only a name and a folder: opening and closing cost nothing, and every operation reads
// the folder afresh. Every write goes through a temporary file and a rename, and every
// read-modify-write holds the store folder's lock, so processes that write the same store at once
// neither corrupt it nor lose one another's additions. Readers take no lock.
//
// Store names are Windows-1252 texts, compared without regard to case; the folder is the lower-case
// name in UTF-8. Files that are not what their name says (garbage, a digest that does not match the
// name, trailing bytes) are skipped by every read, never reported as errors.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"
#include "platform/store/Thumbprint.h"

namespace qz::store {

enum class StoreLocation { CurrentUser, LocalMachine };

// What adding a certificate does when the store already holds one with the same thumbprint.
enum class AddDisposition {
  New,              // leave it and report AlreadyExists
  Always,           // write the certificate even so
  ReplaceExisting,  // write the certificate over the present one
  UseExisting,      // keep the present one and report AlreadyExists
};

// The outcome of an addition. AlreadyExists is a failure for AddDisposition::New and a success for
// AddDisposition::UseExisting; for revocation lists it means the store holds a list of the same issuer
// that is as new or newer.
enum class AddResult { Added, AlreadyExists, Failed };

struct StoredCertificate {
  Thumbprint thumbprint{};          // SHA-1 of `der`
  std::vector<std::uint8_t> der;    // the certificate exactly as stored
  crypt::X509Ptr certificate;       // decoded from `der`
};

struct StoredCrl {
  Thumbprint digest{};              // SHA-1 of `der`, which names its file
  std::vector<std::uint8_t> der;    // the list exactly as stored
  crypt::X509CrlPtr crl;            // decoded from `der`
};

class CertStore {
 public:
  // Largest certificate and private-key file the store reads or writes.
  static constexpr std::uint64_t kMaxCertificateSize = std::uint64_t{4} << 20;
  // Largest revocation list the store reads or writes (lists of large authorities run to tens of MB).
  static constexpr std::uint64_t kMaxCrlSize = std::uint64_t{256} << 20;

  // Opens the store named `ansiName` at `location`. "my", "addressbook", "ca" and "root" (any case)
  // always open, their folder being created on first write; any other name opens only when its folder
  // exists. A name that is empty, ".", or holds "..", '/', '\\', a NUL or another control character
  // never opens. No value when the store does not open.
  static std::optional<CertStore> open(StoreLocation location, std::string_view ansiName);

  // <data folder of the location>/stores.
  static std::filesystem::path storesFolder(StoreLocation location);

  StoreLocation location() const { return location_; }
  // The store's name in lower case (Windows-1252).
  const std::string& name() const { return name_; }
  // The store's folder, and the folder of its revocation lists; neither need exist yet.
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path crlFolder() const { return folder_ / "crls"; }

  // --- certificates ---

  // Every readable certificate, ordered by thumbprint (byte order, as their file names sort).
  std::vector<StoredCertificate> certificates() const;
  std::optional<StoredCertificate> findCertificate(const Thumbprint& thumbprint) const;
  bool containsCertificate(const Thumbprint& thumbprint) const { return findCertificate(thumbprint).has_value(); }

  // Adds one DER certificate (the buffer must hold exactly one certificate, nothing after it).
  AddResult addCertificate(std::span<const std::uint8_t> der, AddDisposition disposition);
  AddResult addCertificate(const X509* certificate, AddDisposition disposition);

  // Removes the certificate. True when the store held it and no longer does. A private key stored
  // with it is kept (a key is never destroyed as a side effect); it counts again if the certificate returns.
  bool removeCertificate(const Thumbprint& thumbprint);

  // --- private keys (only the store "my" holds keys; elsewhere there are none and none can be written) ---

  // The certificate's file and a key file (a regular file, not a link) are both in the store. Neither
  // is read: this is the cheap "has private-key information" test; readPrivateKey says whether it is usable.
  bool hasPrivateKey(const Thumbprint& thumbprint) const;

  // The certificate's private key. Null when the certificate or the key file is missing, when the key
  // file is a symbolic link or grants any permission to group or others (mode must be 0600 or
  // stricter), when it is not an unencrypted PEM private key, or when it does not match the
  // certificate's public key. Never asks for a password.
  crypt::EvpPkeyPtr readPrivateKey(const Thumbprint& thumbprint) const;

  // Stores `key` as the private key of a certificate that the store holds, as unencrypted PKCS #8 PEM
  // with mode 0600, replacing a previous key. False when the store is not "my", the certificate is not
  // in the store, the key does not match its public key, or the file cannot be written.
  bool writePrivateKey(const Thumbprint& thumbprint, const EVP_PKEY* key);

  // --- revocation lists ---

  // Adds one DER list with the "newer" disposition: added when the store holds no list of the same
  // issuer name; when it holds some, added only when this list's thisUpdate is later than all of theirs,
  // and then it replaces them. Otherwise AlreadyExists (a list as new or newer is there). Failed when the
  // buffer is not exactly one list with a well-formed thisUpdate, or on a write failure.
  AddResult addCrl(std::span<const std::uint8_t> der);
  AddResult addCrl(const X509_CRL* crl);

  // Every readable list, ordered by the SHA-1 of its DER.
  std::vector<StoredCrl> crls() const;

  // The list issued by `issuer`: its issuer name equals the certificate's subject name and its signature
  // verifies with the certificate's public key. When several qualify, the one with the latest thisUpdate.
  std::optional<StoredCrl> findCrlIssuedBy(const X509* issuer) const;

 private:
  CertStore(StoreLocation location, std::string name, std::filesystem::path folder)
      : location_(location), name_(std::move(name)), folder_(std::move(folder)) {}

  bool isPersonal() const { return name_ == "my"; }
  unsigned folderMode() const { return location_ == StoreLocation::CurrentUser ? 0700u : 0755u; }
  std::filesystem::path certificatePath(const Thumbprint& thumbprint) const;
  std::filesystem::path keyPath(const Thumbprint& thumbprint) const;

  StoreLocation location_;
  std::string name_;
  std::filesystem::path folder_;
};

}  // namespace qz::store
