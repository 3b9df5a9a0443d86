#pragma once
// Key pairs for the test PKI. Generating RSA keys is slow, so tests take keys from a process-wide
// pool: Key::pooled(kind, slot) generates the key of that slot once and hands out the same key on
// every later call. Slots 0-99 are free for tests; IcpHierarchy uses slots 100 and up.
//
// Because CTest runs every test case in a process of its own, pooled keys are also kept as PEM
// files in a folder of the build tree, so that each key is generated once per build rather than
// once per process: $QUORZEL_TESTPKI_KEY_CACHE when set (an empty value turns the files off),
// else $QUORZEL_BUILD_DIR/testpki-keys, else testpki-keys beside the test program (build/tests).
// A file that does not hold a key of the right kind is ignored and replaced.
#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/PkiCommon.h"

#include <memory>
#include <string>

namespace qz::testpki {

enum class KeyKind { Rsa1024, Rsa2048, EcP256 };

class Key {
 public:
  Key() = default;  // no key

  // The pooled key of that kind and slot, generated on first use and shared by the whole process.
  static Key pooled(KeyKind kind = KeyKind::Rsa2048, int slot = 0);
  // A new key, never pooled.
  static Key generate(KeyKind kind);
  // Takes ownership of an existing key.
  static Key adopt(crypt::EvpPkeyPtr pkey);

  explicit operator bool() const { return pkey_ != nullptr; }
  EVP_PKEY* get() const { return pkey_.get(); }
  // A new owning reference to the same key.
  crypt::EvpPkeyPtr evp() const;
  bool isEc() const;

  // SubjectPublicKeyInfo DER; PKCS #8 private key DER and unencrypted PEM ("BEGIN PRIVATE KEY").
  Bytes publicKeyDer() const;
  Bytes privateKeyDer() const;
  std::string privateKeyPem() const;
  // SHA-1 of the subjectPublicKey bits: the usual subject key identifier.
  Bytes keyIdentifier() const;

  // Signs `data` with this key (RSA PKCS #1 v1.5, or ECDSA) over the digest `d`.
  Bytes sign(Digest d, const Bytes& data) const;
  // The matching signature AlgorithmIdentifier DER (sha1/sha256WithRSAEncryption, ecdsa-with-SHA1/256).
  Bytes signatureAlgorithm(Digest d) const;

  friend bool operator==(const Key& a, const Key& b);

 private:
  std::shared_ptr<EVP_PKEY> pkey_;
};

}  // namespace qz::testpki
