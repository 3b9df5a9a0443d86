/*
 * Wraps an OpenSSL EVP_PKEY in a Key whose copies share one reference-counted handle, and hands
 * out pooled keys cached on disk between test processes. Key::pooled looks first in an in-process
 * map, then in a PEM file named after kind and slot, and only then calls generate, writing the new
 * key back. The serializers feed keyIdentifier and the cache file, and sign pairs with
 * signatureAlgorithm. evp, the serializers and sign throw PkiError on an empty Key.
 */
#include "tests/support/Key.h"

#include "tests/support/Der.h"
#include "tests/support/DerTree.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace qz::testpki {

namespace {

// The deleter lets the last Key copy holding the handle free it, so copies of a Key share one
// EVP_PKEY.
std::shared_ptr<EVP_PKEY> share(EVP_PKEY* p) { return std::shared_ptr<EVP_PKEY>(p, EVP_PKEY_free); }

// Gives the file-name prefix for a kind; for example, Rsa2048 slot 0 is cached as rsa2048-0.pem.
const char* kindName(KeyKind kind) {
  switch (kind) {
    case KeyKind::Rsa1024: return "rsa1024";
    case KeyKind::Rsa2048: return "rsa2048";
    case KeyKind::EcP256: return "ecp256";
  }
  return "unknown";
}

// A set but empty QUORZEL_TESTPKI_KEY_CACHE returns an empty path, which pooled takes as no files,
// while an empty QUORZEL_BUILD_DIR is skipped. The last fallback reads the Linux /proc/self/exe
// link, so a program in /b/tests caches under /b/tests/testpki-keys; an unreadable link also
// yields the empty path.
std::filesystem::path keyCacheFolder() {
  if (const char* dir = std::getenv("QUORZEL_TESTPKI_KEY_CACHE")) return dir;
  if (const char* build = std::getenv("QUORZEL_BUILD_DIR"); build != nullptr && *build != '\0')
    return std::filesystem::path(build) / "testpki-keys";
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : program.parent_path() / "testpki-keys";
}

// A cached key of the right kind, or an empty key when there is none (or it is unusable).
Key readCachedKey(const std::filesystem::path& file, KeyKind kind) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  crypt::BioPtr bio(BIO_new_file(file.c_str(), "rb"));
  if (!bio) return {};
  crypt::EvpPkeyPtr pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  // A failed PEM parse leaves entries on OpenSSL's error queue; clearing them keeps them out of
  // the message of a later, unrelated throwOpenSsl.
  ERR_clear_error();
  if (!pkey) return {};
  // Type and bit size must both match, so a 1024-bit RSA key found in an rsa2048 file is rejected,
  // and pooled regenerates and overwrites it.
  const int bits = EVP_PKEY_get_bits(pkey.get());
  const bool fits = (kind == KeyKind::Rsa1024 && EVP_PKEY_is_a(pkey.get(), "RSA") && bits == 1024) ||
                    (kind == KeyKind::Rsa2048 && EVP_PKEY_is_a(pkey.get(), "RSA") && bits == 2048) ||
                    (kind == KeyKind::EcP256 && EVP_PKEY_is_a(pkey.get(), "EC") && bits == 256);
  return fits ? Key::adopt(std::move(pkey)) : Key();
}

// Writes the key under a temporary name and renames it into place, so that test programs running
// at the same time never read a half-written file; failures only mean the key is not cached.
void writeCachedKey(const std::filesystem::path& file, const Key& key) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The process id keeps two processes caching the same slot from writing into one temporary file;
  // the last rename to finish decides which key stays.
  const std::filesystem::path tmp = file.string() + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::string pem = key.privateKeyPem();
    out.write(pem.data(), static_cast<std::streamsize>(pem.size()));
    if (!out) {
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace

Key Key::generate(KeyKind kind) {
  EVP_PKEY* p = nullptr;
  switch (kind) {
    // The RSA size is cast to size_t because EVP_PKEY_Q_keygen reads it through varargs, where an
    // int would have the wrong width; EC takes the curve name instead.
    case KeyKind::Rsa1024: p = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024)); break;
    case KeyKind::Rsa2048: p = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(2048)); break;
    case KeyKind::EcP256: p = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"); break;
  }
  if (p == nullptr) throwOpenSsl("Key::generate");
  Key k;
  k.pkey_ = share(p);
  return k;
}

Key Key::pooled(KeyKind kind, int slot) {
  // The lock is held through the lookup, the file read and generation, so concurrent callers wait
  // rather than generate the same slot twice.
  static std::mutex mutex;
  static std::map<std::pair<int, int>, Key> pool;
  const std::lock_guard lock(mutex);
  // operator[] inserts an empty Key the first time a (kind, slot) pair is seen; that empty entry
  // triggers the file lookup and generation below, and std::map keeps the reference valid
  // meanwhile.
  auto& entry = pool[{static_cast<int>(kind), slot}];
  if (entry) return entry;

  const std::filesystem::path folder = keyCacheFolder();
  const std::filesystem::path file =
      folder.empty() ? std::filesystem::path()
                     : folder / (std::string(kindName(kind)) + "-" + std::to_string(slot) + ".pem");
  if (!file.empty()) entry = readCachedKey(file, kind);
  if (!entry) {
    entry = generate(kind);
    // Only a newly generated key is written, and write failures are swallowed, so an unwritable
    // folder just means generating again in the next process.
    if (!file.empty()) writeCachedKey(file, entry);
  }
  return entry;
}

Key Key::adopt(crypt::EvpPkeyPtr pkey) {
  if (!pkey) throw PkiError("Key::adopt: null key");
  Key k;
  k.pkey_ = share(pkey.release());
  return k;
}

crypt::EvpPkeyPtr Key::evp() const {
  if (!pkey_) throw PkiError("Key: empty key");
  // The extra reference is taken before wrapping, so the returned pointer and this Key each own
  // one and freeing either leaves the other usable.
  EVP_PKEY_up_ref(pkey_.get());
  return crypt::EvpPkeyPtr(pkey_.get());
}

bool Key::isEc() const { return pkey_ && EVP_PKEY_is_a(pkey_.get(), "EC"); }

Bytes Key::publicKeyDer() const {
  if (!pkey_) throw PkiError("Key: empty key");
  const int len = i2d_PUBKEY(pkey_.get(), nullptr);
  if (len <= 0) throwOpenSsl("i2d_PUBKEY");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_PUBKEY(pkey_.get(), &p);
  return out;
}

Bytes Key::privateKeyDer() const {
  if (!pkey_) throw PkiError("Key: empty key");
  crypt::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || i2d_PKCS8PrivateKey_bio(bio.get(), pkey_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    throwOpenSsl("i2d_PKCS8PrivateKey_bio");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return Bytes(data, data + n);
}

std::string Key::privateKeyPem() const {
  if (!pkey_) throw PkiError("Key: empty key");
  crypt::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), pkey_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    throwOpenSsl("PEM_write_bio_PKCS8PrivateKey");
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(n));
}

Bytes Key::keyIdentifier() const {
  // SubjectPublicKeyInfo ::= SEQUENCE { algorithm, subjectPublicKey BIT STRING }
  const DerTree spki = DerTree::parse(publicKeyDer());
  const Bytes& bits = spki.at(1).content();
  if (bits.empty()) throw PkiError("Key::keyIdentifier: empty public key");
  // The first content byte of a BIT STRING counts its unused bits and is not key data, so it is
  // dropped and SHA-1 (20 bytes) is taken over the key bits alone.
  return sha1Of(Bytes(bits.begin() + 1, bits.end()));
}

Bytes Key::sign(Digest d, const Bytes& data) const {
  if (!pkey_) throw PkiError("Key: empty key");
  crypt::EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, evpDigest(d), nullptr, pkey_.get()) != 1)
    throwOpenSsl("EVP_DigestSignInit");
  size_t len = 0;
  if (EVP_DigestSign(ctx.get(), nullptr, &len, data.data(), data.size()) != 1) throwOpenSsl("EVP_DigestSign");
  Bytes sig(len);
  if (EVP_DigestSign(ctx.get(), sig.data(), &len, data.data(), data.size()) != 1) throwOpenSsl("EVP_DigestSign");
  // The first call only gave an upper bound; ECDSA signatures are DER and can be shorter, so the
  // buffer is trimmed to the length the second call reports.
  sig.resize(len);
  return sig;
}

Bytes Key::signatureAlgorithm(Digest d) const {
  // Any digest other than Sha1 selects the SHA-256 identifier; RSA passes true and ECDSA false as
  // der::algorithm's second argument, and an empty Key falls through to the RSA branch.
  if (isEc()) return der::algorithm(d == Digest::Sha1 ? "1.2.840.10045.4.1" : "1.2.840.10045.4.3.2", false);
  return der::algorithm(d == Digest::Sha1 ? "1.2.840.113549.1.1.5" : "1.2.840.113549.1.1.11", true);
}

bool operator==(const Key& a, const Key& b) {
  // Two empty Keys are equal; an empty Key never equals a filled one.
  if (!a.pkey_ || !b.pkey_) return a.pkey_ == b.pkey_;
  // EVP_PKEY_eq compares key material, so separately loaded handles of one key are equal; its
  // negative results for mismatched types count as unequal.
  return EVP_PKEY_eq(a.pkey_.get(), b.pkey_.get()) == 1;
}

}  // namespace qz::testpki
