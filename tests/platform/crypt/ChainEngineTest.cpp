/*
 * Tests ChainEngine, which builds a certificate chain from a leaf toward a trust anchor at a given
 * time. The engine takes trusted anchors and candidate issuers, and build returns the elements
 * leaf first, each with error bits, info bits, thumbprint and a trusted-root flag. In the validity
 * test the chain's error status equals the OR of its elements' bits. Most tests use the shared ICP
 * test hierarchy and add their own certificates where one element needs a defect.
 */
#include "platform/crypt/ChainEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestPki.h"

namespace qz::crypt {
namespace {

using namespace qz::testpki;

std::vector<X509Ptr> certs(const std::vector<Cert>& list) {
  std::vector<X509Ptr> out;
  for (const auto& c : list) out.push_back(c.x509());
  return out;
}

// Converts a test Instant to time_t through its Unix seconds, the form build takes.
std::time_t timeOf(Instant t) { return static_cast<std::time_t>(unixSeconds(t)); }
std::time_t nowTime() { return timeOf(now()); }

TEST(ChainEngine, BuildsTrustedThreeElementChainWithInfoBits) {
  const auto& h = IcpHierarchy::shared();
  const ChainEngine engine(certs({h.root}), certs({h.intermediate}));
  const auto chain = engine.build(h.ecpf.get(), nowTime());
  ASSERT_TRUE(chain);
  ASSERT_EQ(chain->elements.size(), 3u);
  EXPECT_EQ(chain->errorStatus, 0u);
  const std::vector<std::string> expected{h.ecpf.thumbprint(), h.intermediate.thumbprint(), h.root.thumbprint()};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chain->elements[i].thumbprint, expected[i]);
    EXPECT_EQ(certificateThumbprint(chain->elements[i].certificate.get()), expected[i]);
    EXPECT_EQ(chain->elements[i].errorStatus, 0u);
  }
  // Issued ones are matched by key identifier; the root has no authority key identifier of its own.
  EXPECT_EQ(chain->elements[0].infoStatus, chaininfo::kKeyMatchIssuer);
  EXPECT_EQ(chain->elements[1].infoStatus, chaininfo::kKeyMatchIssuer);
  EXPECT_EQ(chain->elements[2].infoStatus,
            chaininfo::kSelfSigned | chaininfo::kNameMatchIssuer | chaininfo::kPreferredIssuer);
  EXPECT_FALSE(chain->elements[0].trustedRoot);
  EXPECT_TRUE(chain->elements[2].trustedRoot);
}

TEST(ChainEngine, AuthorityIssuerAndSerialGiveExactMatch) {
  const auto& h = IcpHierarchy::shared();
  const Cert leaf = h.endEntityBuilder(Name{{"CN", "Exato"}}, Key::pooled(KeyKind::Rsa2048, 11))
                        .authorityKeyId(true, true)
                        .build();
  const ChainEngine engine(certs({h.root}), certs({h.intermediate}));
  const auto chain = engine.build(leaf.get(), nowTime());
  ASSERT_TRUE(chain);
  ASSERT_EQ(chain->elements.size(), 3u);
  EXPECT_EQ(chain->elements[0].infoStatus, chaininfo::kExactMatchIssuer);
  EXPECT_EQ(chain->errorStatus, 0u);
}

TEST(ChainEngine, MissingIssuersGivePartialChainWithTheElementsFound) {
  const auto& h = IcpHierarchy::shared();
  struct Case {
    const char* name;
    std::vector<Cert> anchors, candidates;
    std::size_t elements;
  };
  // An anchor that is not self-signed does not end the chain, so an intermediate given only as an
  // anchor still leaves the chain partial with two elements.
  const std::vector<Case> cases{
      {"no issuer at all", {h.root}, {}, 1},
      {"root missing", {}, {h.intermediate}, 2},
      {"intermediate in the anchors only is no anchor", {h.intermediate}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChainEngine engine(certs(c.anchors), certs(c.candidates));
    const auto chain = engine.build(h.ecpf.get(), nowTime());
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->elements.size(), c.elements);
    EXPECT_EQ(chain->elements[0].thumbprint, h.ecpf.thumbprint());
    EXPECT_EQ(chain->errorStatus, chainerror::kPartialChain);
    // The last element of a partial chain is neither self-signed nor a trusted root.
    EXPECT_EQ(chain->elements.back().infoStatus & chaininfo::kSelfSigned, 0u);
    EXPECT_FALSE(chain->elements.back().trustedRoot);
  }
}

TEST(ChainEngine, SelfSignedRootOutsideTheAnchorsIsUntrusted) {
  const auto& h = IcpHierarchy::shared();
  const ChainEngine engine({}, certs({h.intermediate, h.root}));
  const auto chain = engine.build(h.ecpf.get(), nowTime());
  ASSERT_TRUE(chain);
  ASSERT_EQ(chain->elements.size(), 3u);
  const auto& root = chain->elements[2];
  EXPECT_EQ(root.thumbprint, h.root.thumbprint());
  EXPECT_EQ(root.errorStatus, chainerror::kUntrustedRoot);
  // Without the anchors the root still reads as self-signed but loses the preferred-issuer bit and
  // carries the untrusted-root error.
  EXPECT_EQ(root.infoStatus & (chaininfo::kSelfSigned | chaininfo::kPreferredIssuer), chaininfo::kSelfSigned);
  EXPECT_FALSE(root.trustedRoot);
  EXPECT_EQ(chain->errorStatus, chainerror::kUntrustedRoot);
}

TEST(ChainEngine, SelfSignedCertificateAloneIsItsOwnChain) {
  const Cert alone = CertificateBuilder().subject(Name{{"CN", "Sozinho"}}).key(Key::pooled(KeyKind::Rsa2048, 12)).build();
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted);
    // With trust off, the same single-element chain has only the untrusted-root bit as its error.
    const ChainEngine engine(trusted ? certs({alone}) : std::vector<X509Ptr>{}, {});
    const auto chain = engine.build(alone.get(), nowTime());
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->elements.size(), 1u);
    EXPECT_NE(chain->elements[0].infoStatus & chaininfo::kSelfSigned, 0u);
    EXPECT_EQ(chain->errorStatus, trusted ? 0u : chainerror::kUntrustedRoot);
  }
}

TEST(ChainEngine, ValidityIsJudgedAtTheGivenInstantBothEndsIncluded) {
  const Key rootKey = Key::pooled(KeyKind::Rsa2048, 13);
  const Cert root = CertificateBuilder()
                        .subject(Name{{"CN", "Raiz Datada"}})
                        .key(rootKey)
                        .validity(utc(2000, 1, 1), utc(2040, 1, 1))
                        .basicConstraints(true)
                        .keyUsage(ku::KeyCertSign | ku::CrlSign)
                        .subjectKeyId()
                        .build();
  const Cert leaf = CertificateBuilder()
                        .subject(Name{{"CN", "Folha Datada"}})
                        .key(Key::pooled(KeyKind::Rsa2048, 14))
                        .issuedBy(root)
                        .validity(utc(2020, 1, 1), utc(2021, 1, 1, 12, 0, 0))
                        .authorityKeyId()
                        .build();
  struct Case {
    Instant at;
    std::uint32_t leafBits, rootBits;
  };
  // The leaf is valid from 2020-01-01 to 2021-01-01 12:00:00 and both limits count as valid, so
  // one second outside either end sets the not-time-valid bit. Dates in 1999 and 2045 fall outside
  // the root's 2000 to 2040 window too, so both elements get the bit.
  const std::vector<Case> cases{
      {utc(2019, 12, 31, 23, 59, 59), chainerror::kNotTimeValid, 0},
      {utc(2020, 1, 1), 0, 0},
      {utc(2020, 6, 15, 12), 0, 0},
      {utc(2021, 1, 1, 12, 0, 0), 0, 0},
      {utc(2021, 1, 1, 12, 0, 1), chainerror::kNotTimeValid, 0},
      {utc(1999, 6, 1), chainerror::kNotTimeValid, chainerror::kNotTimeValid},
      {utc(2045, 6, 1), chainerror::kNotTimeValid, chainerror::kNotTimeValid},
  };
  const ChainEngine engine(certs({root}), {});
  for (const auto& c : cases) {
    SCOPED_TRACE(unixSeconds(c.at));
    const auto chain = engine.build(leaf.get(), timeOf(c.at));
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->elements.size(), 2u);
    EXPECT_EQ(chain->elements[0].errorStatus, c.leafBits);
    EXPECT_EQ(chain->elements[1].errorStatus, c.rootBits);
    // The chain's error status is the OR of the two elements' bits.
    EXPECT_EQ(chain->errorStatus, c.leafBits | c.rootBits);
  }
}

TEST(ChainEngine, OldSha1ChainWithShortKeysBuildsClean) {
  IcpHierarchy::Options options;
  options.keyKind = KeyKind::Rsa1024;
  options.digest = Digest::Sha1;
  // RSA-1024 keys with SHA-1 signatures still give a chain without error bits.
  const IcpHierarchy old(options);
  const ChainEngine engine(certs({old.root}), certs({old.intermediate}));
  const auto chain = engine.build(old.ecpf.get(), nowTime());
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->elements.size(), 3u);
  EXPECT_EQ(chain->errorStatus, 0u);
}

// Defects of one element, each reported on that element with its bit.
TEST(ChainEngine, ElementDefectsAreReportedOnTheirElement) {
  const auto& h = IcpHierarchy::shared();
  struct Case {
    const char* name;
    // Each case builds its intermediate first, and then the leaf is issued by that intermediate,
    // so one element at a time can carry the defect.
    std::function<Cert()> intermediate;       // the intermediate used
    std::function<Cert(const Cert&)> leaf;    // the leaf, issued by that intermediate
    std::size_t element;
    std::uint32_t bit;
  };
  const auto plainLeaf = [&h](const Cert& issuer) {
    return h.endEntityBuilder(Name{{"CN", "Folha"}}, Key::pooled(KeyKind::Rsa2048, 15)).issuedBy(issuer).build();
  };
  const std::vector<Case> cases{
      {"intermediate re-signed by another key under the root's name",
       [&h] {
         const Cert impostor = h.rootBuilder().key(Key::pooled(KeyKind::Rsa2048, 16)).build();
         // The impostor has the root's name but another key, and the authority key identifier
         // still points to the real root. The intermediate is therefore linked to the root but
         // fails its signature check.
         return h.intermediateBuilder().issuedBy(impostor).authorityKeyId(h.root.key().keyIdentifier()).build();
       },
       plainLeaf, 1, chainerror::kNotSignatureValid},
      {"leaf signed by a key other than the intermediate's", [&h] { return h.intermediate; },
       [&h](const Cert&) {
         const Cert impostor = h.intermediateBuilder().key(Key::pooled(KeyKind::Rsa2048, 17)).build();
         return h.endEntityBuilder(Name{{"CN", "Folha"}}, Key::pooled(KeyKind::Rsa2048, 15))
             .issuedBy(impostor)
             .authorityKeyId(h.intermediate.key().keyIdentifier())
             .build();
       },
       0, chainerror::kNotSignatureValid},
      {"issuer without the CA flag",
       [&h] { return h.intermediateBuilder().basicConstraints(false).build(); }, plainLeaf, 1,
       chainerror::kInvalidBasicConstraints},
      {"unknown critical extension on the leaf", [&h] { return h.intermediate; },
       [&h](const Cert& issuer) {
         return h.endEntityBuilder(Name{{"CN", "Folha"}}, Key::pooled(KeyKind::Rsa2048, 15))
             .issuedBy(issuer)
             .extension("1.3.6.1.4.1.99999.1", Bytes{0x05, 0x00}, true)
             .build();
       },
       0, chainerror::kUnsupportedCriticalExtension},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Cert intermediate = c.intermediate();
    const Cert leaf = c.leaf(intermediate);
    const ChainEngine engine(certs({h.root}), certs({intermediate}));
    const auto chain = engine.build(leaf.get(), nowTime());
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->elements.size(), 3u);
    // The defect's bit must appear both on the named element and in the chain status. The chain
    // must still be complete.
    EXPECT_NE(chain->elements[c.element].errorStatus & c.bit, 0u);
    EXPECT_NE(chain->errorStatus & c.bit, 0u);
    EXPECT_EQ(chain->errorStatus & chainerror::kPartialChain, 0u);
  }
}

TEST(ChainEngine, NullCertificateGivesNoChain) {
  const ChainEngine engine({}, {});
  // A null certificate gives no chain at all instead of an empty one.
  EXPECT_FALSE(engine.build(nullptr, nowTime()));
}

}  // namespace
}  // namespace qz::crypt
