#pragma once
// SHA-1 digests in the hex text form: 40 upper-case hexadecimal digits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/crypt/OpenSslHandles.h"

namespace qz::crypt {

// The SHA-1 digest of exactly `length` bytes at `bytes`, 40 upper-case hex digits. The empty text
// when `bytes` is null or the digest cannot be computed. A non-null buffer with length 0 gives the
// digest of the empty input.
std::string sha1Texto(const std::uint8_t* bytes, std::size_t length);

// The same digest fed piece by piece (for inputs too large to hold in memory at once).
class Sha1Digest {
 public:
  Sha1Digest();
  // False once any step has failed; the final text is then empty.
  bool ok() const { return ok_; }
  void update(const std::uint8_t* bytes, std::size_t length);
  // The digest of everything fed so far, or the empty text after a failure. Ends the digest.
  std::string finishTexto();

 private:
  EvpMdCtxPtr ctx_;
  bool ok_ = false;
};

}  // namespace qz::crypt
