// Revocation lists in a store: the "newer" rule, enumeration, and finding an issuer's list by name
// and signature.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/store/AtomicFile.h"
#include "platform/store/CertStore.h"
#include "tests/platform/store/StoreTestPki.h"

namespace qz::store {
namespace {

namespace fs = std::filesystem;

constexpr long kHour = 3600;

fs::path crlFileOf(const CertStore& store, const std::vector<std::uint8_t>& der) {
  return store.crlFolder() / (thumbprintHex(*sha1Of(der)) + ".crl");
}

// A store-independent copy of a list's thisUpdate, compared as text (the helper writes UTCTime).
std::string thisUpdateOf(const X509_CRL* crl) {
  const ASN1_TIME* t = X509_CRL_get0_lastUpdate(crl);
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(t)),
                     static_cast<std::size_t>(ASN1_STRING_length(t)));
}

class CertStoreCrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto ca = CertStore::open(StoreLocation::CurrentUser, "CA");
    ASSERT_TRUE(ca.has_value());
    ca_ = std::move(ca);
    issuer_ = test::makeCertificate("AC Teste", 1, test::primaryKey());
    otherIssuer_ = test::makeCertificate("AC Outra", 2, test::otherKey());
  }

  // An instant `offset` seconds from the one fixed moment of this test.
  std::time_t at(long offset) const { return now_ + offset; }

  test::ScopedDataHomes homes_;
  const std::time_t now_ = std::time(nullptr);
  std::optional<CertStore> ca_;
  crypt::X509Ptr issuer_;
  crypt::X509Ptr otherIssuer_;
};

struct NewerCase {
  const char* what;
  long presentOffset;  // thisUpdate of the list already in the store, seconds from now
  long addedOffset;    // thisUpdate of the list being added
  AddResult expected;
  bool addedRemains;   // the added list is the one left in the store
};

TEST_F(CertStoreCrlTest, NewerRuleAgainstAListOfTheSameIssuer) {
  const NewerCase cases[] = {
      {"later replaces", -2 * kHour, -kHour, AddResult::Added, true},
      {"same time is refused", -kHour, -kHour, AddResult::AlreadyExists, false},
      {"earlier is refused", -kHour, -2 * kHour, AddResult::AlreadyExists, false},
      {"one second later replaces", -kHour, -kHour + 1, AddResult::Added, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const test::ScopedDataHomes fresh;
    auto store = CertStore::open(StoreLocation::CurrentUser, "ca");
    ASSERT_TRUE(store.has_value());
    const auto present = test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(c.presentOffset), 1).get());
    // Another CRL number, so that equal times still make two different lists.
    const auto added = test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(c.addedOffset), 2).get());
    ASSERT_NE(present, added);

    ASSERT_EQ(store->addCrl(present), AddResult::Added);
    EXPECT_EQ(store->addCrl(added), c.expected);
    const auto lists = store->crls();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].der, c.addedRemains ? added : present);
    EXPECT_EQ(fs::exists(crlFileOf(*store, added)), c.addedRemains);
    EXPECT_EQ(fs::exists(crlFileOf(*store, present)), !c.addedRemains);
  }
}

TEST_F(CertStoreCrlTest, ListIsStoredAsDerNamedByItsDigestAndAddingItAgainReportsItExists) {
  const auto crl = test::makeCrl(issuer_.get(), test::primaryKey(), at(-kHour));
  const auto der = test::derOf(crl.get());
  ASSERT_EQ(ca_->addCrl(crl.get()), AddResult::Added);
  EXPECT_EQ(readWholeFile(crlFileOf(*ca_, der)), der);
  EXPECT_EQ(ca_->addCrl(der), AddResult::AlreadyExists);
  EXPECT_EQ(ca_->crls().size(), 1u);
}

TEST_F(CertStoreCrlTest, ListsOfDifferentIssuersLiveSideBySide) {
  ASSERT_EQ(ca_->addCrl(test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(-kHour)).get())), AddResult::Added);
  ASSERT_EQ(ca_->addCrl(test::derOf(test::makeCrl(otherIssuer_.get(), test::otherKey(), at(-2 * kHour)).get())),
            AddResult::Added);
  EXPECT_EQ(ca_->crls().size(), 2u);
}

TEST_F(CertStoreCrlTest, BuffersThatAreNotExactlyOneListAreRefused) {
  const auto der = test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(0)).get());
  auto trailing = der;
  trailing.push_back(0);
  auto truncated = der;
  truncated.resize(der.size() - 3);
  const std::vector<std::vector<std::uint8_t>> refused = {
      {}, {0x30, 0x00}, trailing, truncated, test::derOf(issuer_.get())};
  for (std::size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ca_->addCrl(refused[i]), AddResult::Failed);
  }
  EXPECT_EQ(ca_->addCrl(static_cast<const X509_CRL*>(nullptr)), AddResult::Failed);
  EXPECT_TRUE(ca_->crls().empty());
}

TEST_F(CertStoreCrlTest, FindsTheIssuersListOnlyWhenNameAndSignatureBothMatch) {
  // Same issuer name, signed by another key: a forgery as far as this issuer is concerned.
  const auto forged = test::makeCrl(issuer_.get(), test::otherKey(), at(-kHour));
  ASSERT_EQ(ca_->addCrl(forged.get()), AddResult::Added);
  EXPECT_FALSE(ca_->findCrlIssuedBy(issuer_.get()).has_value());

  // The other issuer's genuine list does not answer for this issuer, and the reverse.
  const auto others = test::makeCrl(otherIssuer_.get(), test::otherKey(), at(-kHour));
  ASSERT_EQ(ca_->addCrl(others.get()), AddResult::Added);
  EXPECT_FALSE(ca_->findCrlIssuedBy(issuer_.get()).has_value());
  const auto foundOthers = ca_->findCrlIssuedBy(otherIssuer_.get());
  ASSERT_TRUE(foundOthers.has_value());
  EXPECT_EQ(foundOthers->der, test::derOf(others.get()));

  // A genuine list that is newer replaces the forgery and is found.
  const auto genuine = test::makeCrl(issuer_.get(), test::primaryKey(), at(-kHour + 60));
  ASSERT_EQ(ca_->addCrl(genuine.get()), AddResult::Added);
  const auto found = ca_->findCrlIssuedBy(issuer_.get());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->der, test::derOf(genuine.get()));
  EXPECT_EQ(found->digest, *sha1Of(found->der));
  EXPECT_EQ(X509_CRL_verify(found->crl.get(), X509_get0_pubkey(issuer_.get())), 1);

  // A certificate with the issuer's key but another name does not find it either.
  const auto renamed = test::makeCertificate("AC Renomeada", 3, test::primaryKey());
  EXPECT_FALSE(ca_->findCrlIssuedBy(renamed.get()).has_value());
  EXPECT_FALSE(ca_->findCrlIssuedBy(nullptr).has_value());
}

TEST_F(CertStoreCrlTest, LeftoverOlderListIsPassedOverAndClearedByTheNextAddition) {
  // Two lists of one issuer, as a crash between writing a new list and removing the old one leaves them.
  const auto older = test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(-3 * kHour)).get());
  const auto newer = test::makeCrl(issuer_.get(), test::primaryKey(), at(-2 * kHour));
  fs::create_directories(ca_->crlFolder());
  ASSERT_TRUE(writeFileAtomically(crlFileOf(*ca_, older), older));
  ASSERT_TRUE(writeFileAtomically(crlFileOf(*ca_, test::derOf(newer.get())), test::derOf(newer.get())));

  const auto found = ca_->findCrlIssuedBy(issuer_.get());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(thisUpdateOf(found->crl.get()), thisUpdateOf(newer.get()));

  // Not newer than the newest present: refused, even though it is newer than the leftover.
  EXPECT_EQ(ca_->addCrl(test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(-150 * 60)).get())),
            AddResult::AlreadyExists);
  const auto newest = test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(-kHour)).get());
  ASSERT_EQ(ca_->addCrl(newest), AddResult::Added);
  const auto lists = ca_->crls();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].der, newest);
}

TEST_F(CertStoreCrlTest, EnumerationSkipsFilesThatAreNotListsUnderTheirDigest) {
  const auto good = test::derOf(test::makeCrl(issuer_.get(), test::primaryKey(), at(-kHour)).get());
  ASSERT_EQ(ca_->addCrl(good), AddResult::Added);
  const auto stray = test::derOf(test::makeCrl(otherIssuer_.get(), test::otherKey(), at(-kHour)).get());
  const fs::path folder = ca_->crlFolder();
  ASSERT_TRUE(writeFileAtomically(folder / (std::string(40, 'A') + ".crl"), stray));    // wrong name
  ASSERT_TRUE(writeFileAtomically(folder / "lista.crl", stray));                       // not a digest name
  ASSERT_TRUE(writeFileAtomically(folder / (thumbprintHex(*sha1Of(stray)) + ".der"), stray));
  const std::vector<std::uint8_t> junk(300, 0x30);
  ASSERT_TRUE(writeFileAtomically(folder / (thumbprintHex(*sha1Of(junk)) + ".crl"), junk));  // right digest, junk
  // A certificate filed as a list under its own digest.
  const auto certDer = test::derOf(issuer_.get());
  ASSERT_TRUE(writeFileAtomically(folder / (thumbprintHex(*sha1Of(certDer)) + ".crl"), certDer));

  const auto lists = ca_->crls();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].der, good);
  EXPECT_FALSE(ca_->findCrlIssuedBy(otherIssuer_.get()).has_value());
  // The stray lists do not block a genuine addition of their issuer either.
  EXPECT_EQ(ca_->addCrl(stray), AddResult::Added);
  // Certificates and lists do not mix.
  EXPECT_TRUE(ca_->certificates().empty());
}

}  // namespace
}  // namespace qz::store
