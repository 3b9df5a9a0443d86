/*
 * Tests construirCadeia, which builds a certificate's chain into a vector of CertificadosCadeia
 * records holding a hash, statusInfo and statusErro, and returns 0 or a set of flags. It also
 * tests the getters that read one position of that vector. The fixture empties the store folders
 * of both locations before each case. put adds with AddDisposition::New and expects Added, so
 * adding the same certificate twice within one case fails. The cases check which stores a build
 * copies certificates into, partial and untrusted chains, verification dates read as UTC, failures
 * that empty the records, and positions out of range.
 */
#include "component/certificates/CadeiaCertificacao.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"

namespace qz {
namespace {

using namespace qz::testpki;
using store::AddDisposition;
using store::CertStore;
using store::StoreLocation;

// These constants serve as the expected error flags in the result and in statusErro. kSelfSigned
// is the one bit checked in statusInfo, and it shares the value 0x8 with kNotSignatureValid only
// because the two fields are separate.
constexpr std::uint32_t kNotTimeValid = 0x1;
constexpr std::uint32_t kNotSignatureValid = 0x8;
constexpr std::uint32_t kUntrustedRoot = 0x20;
constexpr std::uint32_t kPartialChain = 0x10000;
constexpr std::uint32_t kSelfSigned = 0x8;

// The stores of this test program are private (QUORZEL_HOME and QUORZEL_MACHINE_HOME point at fresh
// folders); they are emptied before each case so that cases run in one process do not see each other.
class CadeiaCertificacaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto location : {StoreLocation::CurrentUser, StoreLocation::LocalMachine}) {
      // remove_all on a folder that does not exist removes nothing and does not throw, so the
      // first case runs on empty stores too.
      std::filesystem::remove_all(CertStore::storesFolder(location));
    }
  }

  static void put(StoreLocation location, const char* name, const Cert& cert) {
    auto s = CertStore::open(location, name);
    ASSERT_TRUE(s);
    // An ASSERT failure inside this helper returns only from put, and the calling test carries on.
    ASSERT_EQ(s->addCertificate(cert.get(), AddDisposition::New), store::AddResult::Added);
  }

  static std::vector<std::string> thumbprintsOf(StoreLocation location, const char* name) {
    std::vector<std::string> out;
    auto s = CertStore::open(location, name);
    if (!s) return out;
    // A store that cannot be opened gives an empty list, the same result as an empty store.
    for (const auto& c : s->certificates()) out.push_back(store::thumbprintHex(c.thumbprint));
    return out;
  }

  static std::vector<std::string> hashes(const std::vector<CertificadosCadeia>& cadeia) {
    std::vector<std::string> out;
    for (const auto& e : cadeia) out.push_back(e.hash);
    return out;
  }
};

TEST_F(CadeiaCertificacaoTest, ThreeElementChainInstallsTheIntermediateIntoUserCa) {
  const auto& h = IcpHierarchy::shared();
  struct Where {
    StoreLocation location;
    const char* store;
  };
  // The loop runs twice, once with the intermediate in the machine "my" store and once in the user
  // "addressbook". It calls SetUp by hand because the fixture clears the stores only once per
  // test.
  for (const Where where : {Where{StoreLocation::LocalMachine, "my"}, Where{StoreLocation::CurrentUser, "addressbook"}}) {
    SCOPED_TRACE(where.store);
    SetUp();
    put(StoreLocation::CurrentUser, "root", h.root);
    put(where.location, where.store, h.intermediate);

    std::vector<CertificadosCadeia> cadeia;
    EXPECT_EQ(construirCadeia(h.ecpf.get(), "", cadeia), 0);
    ASSERT_EQ(cadeia.size(), 3u);
    EXPECT_EQ(hashes(cadeia),
              (std::vector<std::string>{h.ecpf.thumbprint(), h.intermediate.thumbprint(), h.root.thumbprint()}));
    for (const auto& e : cadeia) EXPECT_EQ(e.statusErro, 0u);
    // Only the root record, at index 2, carries the self-signed bit.
    EXPECT_EQ(cadeia[0].statusInfo & kSelfSigned, 0u);
    EXPECT_EQ(cadeia[1].statusInfo & kSelfSigned, 0u);
    EXPECT_NE(cadeia[2].statusInfo & kSelfSigned, 0u);

    // Wherever the intermediate started, the build leaves exactly one copy of it in the user's ca
    // store.
    EXPECT_EQ(thumbprintsOf(StoreLocation::CurrentUser, "ca"), std::vector<std::string>{h.intermediate.thumbprint()});
    EXPECT_EQ(thumbprintsOf(StoreLocation::CurrentUser, "root"), std::vector<std::string>{h.root.thumbprint()});
  }
}

TEST_F(CadeiaCertificacaoTest, RootInTheMachineRootStoreIsTrustedAndCopiedToUserRoot) {
  const auto& h = IcpHierarchy::shared();
  // The root lies only in the machine root store, and the build is expected to copy it into the
  // user's root store.
  put(StoreLocation::LocalMachine, "root", h.root);
  put(StoreLocation::CurrentUser, "ca", h.intermediate);

  std::vector<CertificadosCadeia> cadeia;
  EXPECT_EQ(construirCadeia(h.ecpf.get(), "", cadeia), 0);
  ASSERT_EQ(cadeia.size(), 3u);
  EXPECT_EQ(thumbprintsOf(StoreLocation::CurrentUser, "root"), std::vector<std::string>{h.root.thumbprint()});
  EXPECT_EQ(thumbprintsOf(StoreLocation::CurrentUser, "ca"), std::vector<std::string>{h.intermediate.thumbprint()});
}

TEST_F(CadeiaCertificacaoTest, MissingIssuerGivesOneRecordAndPartialChain) {
  const auto& h = IcpHierarchy::shared();
  std::vector<CertificadosCadeia> cadeia;
  const std::int32_t result = construirCadeia(h.ecpf.get(), "", cadeia);
  // A positive result with kPartialChain set gives a single record, the holder's, and nothing is
  // copied into the ca or root stores.
  ASSERT_GT(result, 0);
  EXPECT_NE(static_cast<std::uint32_t>(result) & kPartialChain, 0u);
  ASSERT_EQ(cadeia.size(), 1u);
  EXPECT_EQ(cadeia[0].hash, h.ecpf.thumbprint());
  EXPECT_TRUE(thumbprintsOf(StoreLocation::CurrentUser, "ca").empty());
  EXPECT_TRUE(thumbprintsOf(StoreLocation::CurrentUser, "root").empty());
}

TEST_F(CadeiaCertificacaoTest, UntrustedSelfSignedRootNeverReachesUserRoot) {
  const auto& h = IcpHierarchy::shared();
  // With the root only in addressbook it is not trusted, so the result is exactly kUntrustedRoot
  // while all three records are still built.
  put(StoreLocation::CurrentUser, "addressbook", h.root);
  put(StoreLocation::CurrentUser, "addressbook", h.intermediate);

  std::vector<CertificadosCadeia> cadeia;
  const std::int32_t result = construirCadeia(h.ecpf.get(), "", cadeia);
  EXPECT_EQ(static_cast<std::uint32_t>(result), kUntrustedRoot);
  ASSERT_EQ(cadeia.size(), 3u);
  EXPECT_EQ(cadeia[2].hash, h.root.thumbprint());
  EXPECT_NE(cadeia[2].statusErro & kUntrustedRoot, 0u);
  EXPECT_NE(cadeia[2].statusInfo & kSelfSigned, 0u);

  EXPECT_TRUE(thumbprintsOf(StoreLocation::CurrentUser, "root").empty());
  // It goes to the user's `ca`, which gives no trust: a second build is still untrusted.
  const auto ca = thumbprintsOf(StoreLocation::CurrentUser, "ca");
  EXPECT_NE(std::find(ca.begin(), ca.end(), h.root.thumbprint()), ca.end());
  // Even with the root now in ca, a second build is still untrusted and the user's root store
  // stays empty.
  EXPECT_EQ(static_cast<std::uint32_t>(construirCadeia(h.ecpf.get(), "", cadeia)), kUntrustedRoot);
  EXPECT_TRUE(thumbprintsOf(StoreLocation::CurrentUser, "root").empty());
}

TEST_F(CadeiaCertificacaoTest, VerificationDateIsTakenAsUtc) {
  // The root is valid from 2000 to 2040, so in the date cases only the leaf's validity, from
  // 2020-01-01 03:00 UTC to 2021-01-01 03:00 UTC, decides the outcome.
  const Cert root = CertificateBuilder()
                        .subject(Name{{"CN", "Raiz Datada"}})
                        .key(Key::pooled(KeyKind::Rsa2048, 13))
                        .validity(utc(2000, 1, 1), utc(2040, 1, 1))
                        .basicConstraints(true)
                        .keyUsage(ku::KeyCertSign | ku::CrlSign)
                        .subjectKeyId()
                        .build();
  const Cert leaf = CertificateBuilder()
                        .subject(Name{{"CN", "Folha Datada"}})
                        .key(Key::pooled(KeyKind::Rsa2048, 14))
                        .issuedBy(root)
                        .validity(utc(2020, 1, 1, 3), utc(2021, 1, 1, 3))
                        .authorityKeyId()
                        .build();
  put(StoreLocation::CurrentUser, "root", root);
  struct Case {
    const char* date;
    std::int32_t result;
  };
  // 03:00 UTC is midnight in São Paulo: a text read as local time would flip these.
  const std::vector<Case> cases{
      {"01/01/2020 02:59:59", static_cast<std::int32_t>(kNotTimeValid)},
      {"1/1/2020 03:00", 0},
      {"15/06/2020", 0},
      {"01/01/2021 03:00:00", 0},
      {"01/01/2021 03:00:01", static_cast<std::int32_t>(kNotTimeValid)},
      {"01/01/2035", static_cast<std::int32_t>(kNotTimeValid)},
  };
  // Both ends of the validity are accepted, while one second before the start or after the end,
  // and a date in 2035, give kNotTimeValid.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    std::vector<CertificadosCadeia> cadeia;
    EXPECT_EQ(construirCadeia(leaf.get(), c.date, cadeia), c.result);
    ASSERT_EQ(cadeia.size(), 2u);
    // The time error is set on the leaf record only, and the root record stays 0.
    EXPECT_EQ(cadeia[0].statusErro, static_cast<std::uint32_t>(c.result));
    EXPECT_EQ(cadeia[1].statusErro, 0u);
  }
}

TEST_F(CadeiaCertificacaoTest, FailuresClearTheRecords) {
  const auto& h = IcpHierarchy::shared();
  struct Case {
    const char* name;
    const X509* contexto;
    const char* date;
    std::int32_t result;
  };
  const std::vector<Case> cases{
      {"impossible date", h.ecpf.get(), "32/13/2020", -30026},
      {"not a date", h.ecpf.get(), "ontem", -30026},
      {"February 30th", h.ecpf.get(), "30/02/2020", -30026},
      {"no certificate", nullptr, "", -202},
      {"no certificate and a bad date", nullptr, "32/13/2020", -202},
  };
  // A date that cannot be parsed gives -30026, while a null certificate gives -202 even together
  // with a bad date, so the certificate is checked first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The vector is filled in advance so that the test shows a failing call empties it.
    std::vector<CertificadosCadeia> cadeia{{"AB", 1, 2}, {"CD", 3, 4}};
    EXPECT_EQ(construirCadeia(c.contexto, c.date, cadeia), c.result);
    EXPECT_TRUE(cadeia.empty());
  }
}

TEST_F(CadeiaCertificacaoTest, SecondBuildReplacesTheRecords) {
  const auto& h = IcpHierarchy::shared();
  put(StoreLocation::CurrentUser, "root", h.root);
  put(StoreLocation::CurrentUser, "ca", h.intermediate);
  // The stranger's issuer name matches nothing in the stores, so its chain stops at itself.
  const Cert stranger = CertificateBuilder().subject(Name{{"CN", "Estranho"}}).key(Key::pooled(KeyKind::Rsa2048, 18))
                            .issuerName(Name{{"CN", "Emissor Ausente"}}).build();

  std::vector<CertificadosCadeia> cadeia;
  EXPECT_EQ(construirCadeia(h.ecpf.get(), "", cadeia), 0);
  EXPECT_EQ(cadeia.size(), 3u);
  // The three records from the first build are replaced, not extended, by the stranger's single
  // record.
  EXPECT_NE(construirCadeia(stranger.get(), "", cadeia), 0);
  ASSERT_EQ(cadeia.size(), 1u);
  EXPECT_EQ(cadeia[0].hash, stranger.thumbprint());
}

// A hierarchy that uses 1024-bit RSA keys and SHA-1 is still expected to build with result 0.
TEST_F(CadeiaCertificacaoTest, OldSha1ChainWithShortKeysBuildsClean) {
  IcpHierarchy::Options options;
  options.keyKind = KeyKind::Rsa1024;
  options.digest = Digest::Sha1;
  const IcpHierarchy old(options);
  put(StoreLocation::CurrentUser, "root", old.root);
  put(StoreLocation::CurrentUser, "addressbook", old.intermediate);

  std::vector<CertificadosCadeia> cadeia;
  EXPECT_EQ(construirCadeia(old.ecpf.get(), "", cadeia), 0);
  EXPECT_EQ(cadeia.size(), 3u);
}

TEST_F(CadeiaCertificacaoTest, ForgedIntermediateSignatureIsReported) {
  const auto& h = IcpHierarchy::shared();
  // The impostor root uses a different key. The forged intermediate is signed by it but names the
  // real root's key identifier, so it links to the real root and fails the signature check.
  const Cert impostor = h.rootBuilder().key(Key::pooled(KeyKind::Rsa2048, 16)).build();
  const Cert forged = h.intermediateBuilder().issuedBy(impostor).authorityKeyId(h.root.key().keyIdentifier()).build();
  put(StoreLocation::CurrentUser, "root", h.root);
  put(StoreLocation::CurrentUser, "addressbook", forged);

  std::vector<CertificadosCadeia> cadeia;
  const std::int32_t result = construirCadeia(h.ecpf.get(), "", cadeia);
  // The result is exactly kNotSignatureValid, and it is set on the intermediate's record at index
  // 1.
  EXPECT_EQ(static_cast<std::uint32_t>(result), kNotSignatureValid);
  ASSERT_EQ(cadeia.size(), 3u);
  EXPECT_EQ(cadeia[1].hash, forged.thumbprint());
  EXPECT_EQ(cadeia[1].statusErro, kNotSignatureValid);
}

TEST_F(CadeiaCertificacaoTest, ElementGettersReportMissingElements) {
  // The getters read only the vector given to them, so fixed records are enough to test them.
  const std::vector<CertificadosCadeia> cadeia{{"AA", 0x102, 0}, {"BB", 0x10C, 0x20}};
  struct Case {
    std::int32_t posicao;
    std::int32_t info, erro;
    std::string hash;
  };
  // Any position outside 0..size-1, including INT32_MIN, gives info -2, error 64 and the empty
  // hash. An empty vector gives the same values.
  const std::vector<Case> cases{
      {0, 0x102, 0, "AA"}, {1, 0x10C, 0x20, "BB"}, {2, -2, 64, ""}, {-1, -2, 64, ""}, {INT32_MIN, -2, 64, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.posicao);
    EXPECT_EQ(statusInfoCadeia(cadeia, c.posicao), c.info);
    EXPECT_EQ(statusErroCadeia(cadeia, c.posicao), c.erro);
    EXPECT_EQ(hashCadeia(cadeia, c.posicao), c.hash);
  }
  EXPECT_EQ(statusInfoCadeia({}, 0), -2);
  EXPECT_EQ(statusErroCadeia({}, 0), 64);
  EXPECT_EQ(hashCadeia({}, 0), "");
}

}  // namespace
}  // namespace qz
