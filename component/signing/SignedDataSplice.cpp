/*
 * Parses a whole ContentInfo into a DerSplicer tree and checks the SignedData shape once, in open.
 * After that, it reaches SignedData, its digest set, its optional [0] and [1] sets and its signer
 * set by fixed child positions that open has validated. Each addition parses the given element and
 * appends it to the right node, and encode serializes the tree again.
 */
#include "component/signing/SignedDataSplice.h"

#include <algorithm>
#include <array>

namespace qz {
namespace {

using crypt::DerSplicer;

constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kSet = 0x31;
constexpr std::uint8_t kInteger = 0x02;
constexpr std::uint8_t kOid = 0x06;
constexpr std::uint8_t kExplicit0 = 0xA0;
constexpr std::uint8_t kCertificates = 0xA0;
constexpr std::uint8_t kCrls = 0xA1;
// 1.2.840.113549.1.7.2
constexpr std::array<std::uint8_t, 9> kSignedDataOid = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};

// Children of SignedData: version, digestAlgorithms, encapContentInfo, [0]?, [1]?, signerInfos.
constexpr std::size_t kDigestAlgorithms = 1;
constexpr std::size_t kFirstOptional = 3;

}  // namespace

std::optional<SignedDataSplice> SignedDataSplice::open(std::span<const std::uint8_t> der) {
  auto contentInfo = DerSplicer::parse(der);
  // A ContentInfo has exactly two children: the type OID and the [0] EXPLICIT wrapper.
  if (!contentInfo || contentInfo->tag() != kSequence || !contentInfo->open() || contentInfo->childCount() != 2) {
    return std::nullopt;
  }
  const DerSplicer* type = contentInfo->child(0);
  if (type->tag() != kOid || type->content() != std::vector<std::uint8_t>(kSignedDataOid.begin(), kSignedDataOid.end())) {
    return std::nullopt;
  }
  DerSplicer* wrapper = contentInfo->child(1);
  if (wrapper->tag() != kExplicit0 || !wrapper->open() || wrapper->childCount() != 1) return std::nullopt;
  DerSplicer* sd = wrapper->child(0);
  // Four children when neither optional set is present, up to six when both are.
  if (sd->tag() != kSequence || !sd->open() || sd->childCount() < 4 || sd->childCount() > 6) return std::nullopt;
  if (sd->child(0)->tag() != kInteger || sd->child(1)->tag() != kSet || sd->child(2)->tag() != kSequence) {
    return std::nullopt;
  }
  // What lies between the content and the signer set may only be the certificates, then the lists.
  std::uint8_t previous = 0;
  // The last child is left out because it is the signer set. Requiring each tag to be above the
  // one before allows at most one [0] and one [1], with [0] first.
  for (std::size_t i = kFirstOptional; i + 1 < sd->childCount(); ++i) {
    const std::uint8_t tag = sd->child(i)->tag();
    if ((tag != kCertificates && tag != kCrls) || tag <= previous) return std::nullopt;
    previous = tag;
  }
  DerSplicer* signers = sd->child(sd->childCount() - 1);
  // The signer and digest sets are opened here, so later appends to them need no further check.
  if (signers->tag() != kSet || !signers->open() || !sd->child(kDigestAlgorithms)->open()) return std::nullopt;
  return SignedDataSplice(std::move(*contentInfo));
}

DerSplicer& SignedDataSplice::signedData() { return *contentInfo_.child(1)->child(0); }
const DerSplicer& SignedDataSplice::signedData() const { return *contentInfo_.child(1)->child(0); }

std::size_t SignedDataSplice::signerCount() const {
  const DerSplicer& sd = signedData();
  return sd.child(sd.childCount() - 1)->childCount();
}

std::optional<std::vector<std::uint8_t>> SignedDataSplice::signerInfo(std::size_t i) const {
  const DerSplicer& sd = signedData();
  // An index past the last SignerInfo yields a null child here and so no value.
  const DerSplicer* si = sd.child(sd.childCount() - 1)->child(i);
  if (si == nullptr) return std::nullopt;
  return si->encode();
}

std::optional<std::vector<std::uint8_t>> SignedDataSplice::digestAlgorithm(std::size_t i) const {
  const DerSplicer* a = signedData().child(kDigestAlgorithms)->child(i);
  if (a == nullptr) return std::nullopt;
  return a->encode();
}

bool SignedDataSplice::appendTo(DerSplicer& set, std::span<const std::uint8_t> element) {
  auto parsed = DerSplicer::parse(element);
  if (!parsed) return false;
  return set.append(std::move(*parsed));
}

bool SignedDataSplice::appendSignerInfo(std::span<const std::uint8_t> signerInfo) {
  DerSplicer& sd = signedData();
  return appendTo(*sd.child(sd.childCount() - 1), signerInfo);
}

bool SignedDataSplice::ensureDigestAlgorithm(std::span<const std::uint8_t> algorithm) {
  DerSplicer& set = *signedData().child(kDigestAlgorithms);
  const std::vector<std::uint8_t> wanted(algorithm.begin(), algorithm.end());
  for (std::size_t i = 0; i < set.childCount(); ++i) {
    // Compares whole encodings, so the same algorithm written with and without NULL parameters
    // counts as two.
    if (set.child(i)->encode() == wanted) return true;
  }
  return appendTo(set, algorithm);
}

DerSplicer* SignedDataSplice::taggedSet(std::uint8_t tag) {
  DerSplicer& sd = signedData();
  std::size_t at = kFirstOptional;
  // Walks the optional children, which open verified to be in tag order, stopping before the
  // signer set.
  for (; at + 1 < sd.childCount(); ++at) {
    DerSplicer* c = sd.child(at);
    if (c->tag() == tag) return c->open() ? c : nullptr;
    // For example, asking for [0] when only [1] is present stops at position 3, so the new set
    // goes before [1]. Asking for [1] when only [0] is present runs to the signer set and inserts
    // at 4.
    if (c->tag() > tag) break;
  }
  if (!sd.insert(at, DerSplicer::make(tag, {}))) return nullptr;
  DerSplicer* created = sd.child(at);
  return created->open() ? created : nullptr;
}

bool SignedDataSplice::appendCertificate(std::span<const std::uint8_t> certificate) {
  if (!DerSplicer::parse(certificate)) return false;  // checked before a set is created for it
  DerSplicer* set = taggedSet(kCertificates);
  return set != nullptr && appendTo(*set, certificate);
}

bool SignedDataSplice::appendCrl(std::span<const std::uint8_t> crl) {
  // Parsed first so that an invalid list leaves no empty [1] set behind.
  if (!DerSplicer::parse(crl)) return false;
  DerSplicer* set = taggedSet(kCrls);
  return set != nullptr && appendTo(*set, crl);
}

}  // namespace qz
