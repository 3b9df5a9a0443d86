/*
 * Computes SHA-1 through an EVP digest context, with ok_ recording whether every step so far has
 * succeeded. A failed step or finishing clears ok_, so later update() calls do nothing and a
 * second finishTexto() returns the empty text.
 */
#include "platform/crypt/Sha1.h"

#include <array>

#include "platform/crypt/HexDigits.h"

namespace qz::crypt {

Sha1Digest::Sha1Digest() : ctx_(EVP_MD_CTX_new()) {
  ok_ = ctx_ != nullptr && EVP_DigestInit_ex(ctx_.get(), EVP_sha1(), nullptr) == 1;
}

void Sha1Digest::update(const std::uint8_t* bytes, std::size_t length) {
  if (!ok_ || length == 0) return;
  // A null buffer with octets to read fails the digest rather than being skipped.
  if (bytes == nullptr || EVP_DigestUpdate(ctx_.get(), bytes, length) != 1) ok_ = false;
}

std::string Sha1Digest::finishTexto() {
  if (!ok_) return {};
  // Cleared before finalising, so the context is finalised at most once, whether or not this call
  // succeeds.
  ok_ = false;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  // SHA-1 gives 20 octets; any other size yields the empty text.
  if (EVP_DigestFinal_ex(ctx_.get(), digest.data(), &size) != 1 || size != 20) return {};
  return hexUpper(digest.data(), size);
}

std::string sha1Texto(const std::uint8_t* bytes, std::size_t length) {
  if (bytes == nullptr) return {};
  Sha1Digest digest;
  digest.update(bytes, length);
  return digest.finishTexto();
}

}  // namespace qz::crypt
