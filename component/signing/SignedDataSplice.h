#pragma once
// An existing DER signed message opened for additions that keep every element it holds byte for
// byte: a SignerInfo appended to the signer set, a digest algorithm appended when missing,
// certificates and revocation lists appended to their sets (created when absent). Only the lengths of
// the enclosing SignedData, [0] EXPLICIT and ContentInfo change.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/crypt/DerSplicer.h"

namespace qz {

class SignedDataSplice {
 public:
  // A ContentInfo of type signedData in DER (definite lengths) whose SignedData has its version,
  // digest algorithms, encapsulated content and signer set; no value otherwise.
  static std::optional<SignedDataSplice> open(std::span<const std::uint8_t> der);

  // The encoding of SignerInfo `i` and of digest algorithm `i`; no value when there is none.
  std::optional<std::vector<std::uint8_t>> signerInfo(std::size_t i) const;
  std::optional<std::vector<std::uint8_t>> digestAlgorithm(std::size_t i) const;
  std::size_t signerCount() const;

  // Each addition returns false when the element given is not one DER element.
  bool appendSignerInfo(std::span<const std::uint8_t> signerInfo);
  // Appends the AlgorithmIdentifier unless the set already holds one with the same encoding.
  bool ensureDigestAlgorithm(std::span<const std::uint8_t> algorithm);
  bool appendCertificate(std::span<const std::uint8_t> certificate);
  bool appendCrl(std::span<const std::uint8_t> crl);

  std::vector<std::uint8_t> encode() const { return contentInfo_.encode(); }

 private:
  explicit SignedDataSplice(crypt::DerSplicer contentInfo) : contentInfo_(std::move(contentInfo)) {}
  crypt::DerSplicer& signedData();
  const crypt::DerSplicer& signedData() const;
  // The implicitly tagged set [0] (certificates) or [1] (lists), created empty when absent.
  crypt::DerSplicer* taggedSet(std::uint8_t tag);
  bool appendTo(crypt::DerSplicer& set, std::span<const std::uint8_t> element);

  crypt::DerSplicer contentInfo_;
};

}  // namespace qz
