#pragma once
// The chain engine: builds the certification chain of a certificate at a given instant with OpenSSL's
// X509_STORE_CTX and reports, per element, the trust status bits of the platform's published values.
//
// Trust anchors are the certificates of the user's and the machine's `root` stores; candidate issuers
// are the certificates of the five lookup stores (user my, machine my, user addressbook, user ca,
// user root). There is no revocation checking, no usage or purpose check and no network access. Every
// problem found is recorded at its element and the building goes on, so the whole chain comes back even
// when it is broken, untrusted or incomplete (the platform's "also return lower quality chains").
#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz::crypt {

// Trust error bits.
namespace chainerror {
inline constexpr std::uint32_t kNotTimeValid = 0x1;
inline constexpr std::uint32_t kNotTimeNested = 0x2;
inline constexpr std::uint32_t kRevoked = 0x4;
inline constexpr std::uint32_t kNotSignatureValid = 0x8;
inline constexpr std::uint32_t kNotValidForUsage = 0x10;
inline constexpr std::uint32_t kUntrustedRoot = 0x20;
inline constexpr std::uint32_t kRevocationStatusUnknown = 0x40;
inline constexpr std::uint32_t kCyclic = 0x80;
inline constexpr std::uint32_t kInvalidExtension = 0x100;
inline constexpr std::uint32_t kInvalidPolicyConstraints = 0x200;
inline constexpr std::uint32_t kInvalidBasicConstraints = 0x400;
inline constexpr std::uint32_t kInvalidNameConstraints = 0x800;
inline constexpr std::uint32_t kPartialChain = 0x10000;
inline constexpr std::uint32_t kOfflineRevocation = 0x1000000;
inline constexpr std::uint32_t kUnsupportedCriticalExtension = 0x8000000;
}  // namespace chainerror

// Trust info bits.
namespace chaininfo {
inline constexpr std::uint32_t kExactMatchIssuer = 0x1;
inline constexpr std::uint32_t kKeyMatchIssuer = 0x2;
inline constexpr std::uint32_t kNameMatchIssuer = 0x4;
inline constexpr std::uint32_t kSelfSigned = 0x8;
inline constexpr std::uint32_t kPreferredIssuer = 0x100;
}  // namespace chaininfo

struct ChainElement {
  X509Ptr certificate;
  std::string thumbprint;          // SHA-1 of the DER, 40 upper-case hex digits; empty when not computable
  std::uint32_t infoStatus = 0;
  std::uint32_t errorStatus = 0;
  bool trustedRoot = false;        // self-signed and one of the trust anchors (only ever the last element)
};

struct ChainResult {
  std::vector<ChainElement> elements;  // 0 = the certificate, then its issuer, up to the last issuer found
  std::uint32_t errorStatus = 0;       // union of the elements' error bits, plus kPartialChain
};

class ChainEngine {
 public:
  // An engine over the certificates given: `trustedRoots` are the trust anchors (only self-signed ones
  // can end a chain), `candidates` the other certificates that may serve as issuers.
  ChainEngine(std::vector<X509Ptr> trustedRoots, std::vector<X509Ptr> candidates);

  // An engine over the system stores, read now: anchors from the user's and the machine's `root`,
  // candidates from the five lookup stores. A store that does not open adds nothing.
  static ChainEngine fromSystemStores();

  // The chain of `certificate` at the UTC instant `at`. No value when `certificate` is null or OpenSSL
  // fails (memory exhausted, an internal error): the caller reports an engine failure.
  std::optional<ChainResult> build(const X509* certificate, std::time_t at) const;

 private:
  std::vector<X509Ptr> trustedRoots_;
  std::vector<X509Ptr> candidates_;
  std::set<std::string> trustedThumbprints_;
};

// SHA-1 thumbprint of a certificate's DER, 40 upper-case hex digits; empty when it cannot be computed.
std::string certificateThumbprint(const X509* certificate);

}  // namespace qz::crypt
