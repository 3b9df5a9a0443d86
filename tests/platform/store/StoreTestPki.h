#pragma once
// Test material for the store tests: two RSA keys made once per program, certificates and revocation
// lists made with them on demand, and private data folders for one test.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz::store::test {

// Two distinct 2048-bit RSA keys, generated on first use and kept for the whole program.
EVP_PKEY* primaryKey();
EVP_PKEY* otherKey();

// A certificate for `commonName` with `serial`, holding `subjectKey`'s public key. Without an issuer
// it is self-signed (with `subjectKey`); otherwise issued by `issuer` and signed with `issuerKey`.
crypt::X509Ptr makeCertificate(const std::string& commonName, long serial, EVP_PKEY* subjectKey,
                               const X509* issuer = nullptr, EVP_PKEY* issuerKey = nullptr);

// A revocation list naming `issuer`'s subject as its issuer, signed with `signingKey`, with thisUpdate
// at `thisUpdate` (nextUpdate a week later), one revoked serial and, when `crlNumber` is not negative,
// that CRL number (which makes two lists of one issuer and time differ).
crypt::X509CrlPtr makeCrl(const X509* issuer, EVP_PKEY* signingKey, std::time_t thisUpdate, long crlNumber = -1);

std::vector<std::uint8_t> derOf(const X509* certificate);
std::vector<std::uint8_t> derOf(const X509_CRL* crl);

// Points QUORZEL_HOME and QUORZEL_MACHINE_HOME at fresh folders for its lifetime and restores the
// previous values afterwards, so tests of one program do not see one another's stores.
class ScopedDataHomes {
 public:
  ScopedDataHomes();
  ~ScopedDataHomes();
  ScopedDataHomes(const ScopedDataHomes&) = delete;
  ScopedDataHomes& operator=(const ScopedDataHomes&) = delete;
  const std::filesystem::path& user() const { return user_; }
  const std::filesystem::path& machine() const { return machine_; }

 private:
  std::filesystem::path root_;
  std::filesystem::path user_;
  std::filesystem::path machine_;
  std::optional<std::string> previousUser_;
  std::optional<std::string> previousMachine_;
};

}  // namespace qz::store::test
