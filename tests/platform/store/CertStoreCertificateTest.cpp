// Certificates in a store: adding with each disposition, finding, enumerating, removing, and the
// files that do not belong.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

#include "platform/store/AtomicFile.h"
#include "platform/store/CertStore.h"
#include "tests/platform/store/StoreTestPki.h"

namespace qz::store {
namespace {

namespace fs = std::filesystem;

// Computes the SHA-1 digest of the certificate's DER with X509_digest, independently of the store,
// and checks that the call succeeded and filled the whole Thumbprint, so a short digest shows up
// as a failure.
Thumbprint digestOf(const X509* cert) {
  Thumbprint out{};
  unsigned int size = 0;
  EXPECT_EQ(X509_digest(cert, EVP_sha1(), out.data(), &size), 1);
  EXPECT_EQ(size, out.size());
  return out;
}

// Returns the file's inode number; a write that puts a new file in place gives a new inode, while
// an untouched file keeps its old one.
ino_t inodeOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_ino;
}

// Writes the bytes as they are, straight past the store and without any temporary file, so a test
// can plant files the store never wrote; an existing file is truncated.
void writeRaw(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

void writeRaw(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  writeRaw(file, std::string(bytes.begin(), bytes.end()));
}

class CertStoreCertificateTest : public ::testing::Test {
 protected:
  // Opens a CurrentUser store by name; every test store lives under the ScopedDataHomes folders,
  // so tests do not see each other's files.
  CertStore openUser(const char* name) {
    auto store = CertStore::open(StoreLocation::CurrentUser, name);
    EXPECT_TRUE(store.has_value());
    return *store;
  }

  test::ScopedDataHomes homes_;
};

TEST_F(CertStoreCertificateTest, AddedCertificateIsStoredAsDerNamedByItsThumbprintAndFound) {
  auto store = openUser("MY");
  const auto cert = test::makeCertificate("Maria da Silva", 10, test::primaryKey());
  const auto der = test::derOf(cert.get());
  ASSERT_EQ(store.addCertificate(der, AddDisposition::New), AddResult::Added);

  const Thumbprint thumbprint = digestOf(cert.get());
  // The store name "MY" is expected as the folder "my", so names are folded to lower case on disk.
  const fs::path file = homes_.user() / "stores" / "my" / (thumbprintHex(thumbprint) + ".cer");
  EXPECT_EQ(readWholeFile(file), der);

  const auto found = store.findCertificate(thumbprint);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->thumbprint, thumbprint);
  EXPECT_EQ(found->der, der);
  ASSERT_NE(found->certificate, nullptr);
  EXPECT_EQ(X509_cmp(found->certificate.get(), cert.get()), 0);
  EXPECT_TRUE(store.containsCertificate(thumbprint));

  Thumbprint other = thumbprint;
  // Index 19 is the last byte of the 20-byte SHA-1 digest; flipping its lowest bit gives a
  // thumbprint with no file, so the lookup must come back empty.
  other[19] ^= 1;
  EXPECT_FALSE(store.findCertificate(other).has_value());
}

struct DispositionCase {
  AddDisposition disposition;
  bool presentBefore;
  AddResult expected;
  // Only checked when the certificate was present before; without an earlier file there is no
  // inode to compare.
  bool rewritesFile;  // the file is replaced by a new one (observable as a new inode)
};

TEST_F(CertStoreCertificateTest, EachDispositionWithAndWithoutTheCertificatePresent) {
  // New and UseExisting leave an existing file untouched and report AlreadyExists; Always and
  // ReplaceExisting write it again. With nothing present, every disposition adds.
  const DispositionCase cases[] = {
      {AddDisposition::New, false, AddResult::Added, true},
      {AddDisposition::New, true, AddResult::AlreadyExists, false},
      {AddDisposition::Always, false, AddResult::Added, true},
      {AddDisposition::Always, true, AddResult::Added, true},
      {AddDisposition::ReplaceExisting, false, AddResult::Added, true},
      {AddDisposition::ReplaceExisting, true, AddResult::Added, true},
      {AddDisposition::UseExisting, false, AddResult::Added, true},
      {AddDisposition::UseExisting, true, AddResult::AlreadyExists, false},
  };
  const auto cert = test::makeCertificate("Disposicao", 20, test::primaryKey());
  const auto der = test::derOf(cert.get());
  const Thumbprint thumbprint = digestOf(cert.get());
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(index);
    // A store of its own for each case.
    const std::string name = "case" + std::to_string(index++);
    fs::create_directories(homes_.user() / "stores" / name);
    auto store = openUser(name.c_str());
    const fs::path file = store.folder() / (thumbprintHex(thumbprint) + ".cer");
    ino_t before = 0;
    if (c.presentBefore) {
      ASSERT_EQ(store.addCertificate(der, AddDisposition::New), AddResult::Added);
      before = inodeOf(file);
    }
    EXPECT_EQ(store.addCertificate(der, c.disposition), c.expected);
    ASSERT_TRUE(fs::exists(file));
    if (c.presentBefore) {
      // For example, Always with the certificate present must give a new inode, so the comparison
      // is true and matches rewritesFile.
      EXPECT_EQ(inodeOf(file) != before, c.rewritesFile);
    }
    EXPECT_EQ(readWholeFile(file), der);
    // Exactly one entry after every case: a replacement never leaves a second copy.
    EXPECT_EQ(store.certificates().size(), 1u);
  }
}

// A file with the right thumbprint name but truncated content is neither found nor treated as
// present, so an add with New writes the full DER over it.
TEST_F(CertStoreCertificateTest, ADamagedFileUnderTheSameNameDoesNotCountAsPresent) {
  auto store = openUser("CA");
  const auto cert = test::makeCertificate("Reparo", 30, test::primaryKey());
  const auto der = test::derOf(cert.get());
  const fs::path file = store.folder() / (thumbprintHex(digestOf(cert.get())) + ".cer");
  fs::create_directories(store.folder());
  // Keeps the first der.size() / 2 bytes, for example 300 of 600.
  writeRaw(file, std::vector<std::uint8_t>(der.begin(), der.begin() + static_cast<long>(der.size() / 2)));
  EXPECT_FALSE(store.findCertificate(digestOf(cert.get())).has_value());
  EXPECT_EQ(store.addCertificate(der, AddDisposition::New), AddResult::Added);
  EXPECT_EQ(readWholeFile(file), der);
}

// Each buffer is tried with both New and Always; none may be added and none may leave a file,
// which the empty listing at the end confirms.
TEST_F(CertStoreCertificateTest, BuffersThatAreNotExactlyOneCertificateAreRefusedAndWriteNothing) {
  auto store = openUser("AddressBook");
  const auto der = test::derOf(test::makeCertificate("Recusado", 40, test::primaryKey()).get());
  auto trailing = der;
  trailing.push_back(0);
  const std::vector<std::uint8_t> truncated(der.begin(), der.end() - 1);
  auto flipped = der;
  // Byte 1 follows the SEQUENCE tag 0x30 and is the first byte of the outer length, so the stated
  // length no longer fits the buffer.
  flipped[1] ^= 0x55;  // the outer length
  // The refused buffers are an empty buffer, an empty SEQUENCE, plain text, one extra trailing
  // byte, one missing byte, a wrong outer length, and a well-formed CRL that is not a certificate.
  const std::vector<std::vector<std::uint8_t>> refused = {
      {}, {0x30, 0x00}, {'h', 'e', 'l', 'l', 'o'}, trailing, truncated, flipped,
      test::derOf(test::makeCrl(test::makeCertificate("AC", 1, test::primaryKey()).get(), test::primaryKey(), std::time(nullptr)).get())};
  for (std::size_t i = 0; i < refused.size(); ++i) {
    SCOPED_TRACE(i);
    for (const auto d : {AddDisposition::New, AddDisposition::Always}) {
      EXPECT_EQ(store.addCertificate(refused[i], d), AddResult::Failed);
    }
  }
  // The X509 overload with a null pointer fails as well.
  EXPECT_EQ(store.addCertificate(static_cast<const X509*>(nullptr), AddDisposition::Always), AddResult::Failed);
  EXPECT_TRUE(store.certificates().empty());
}

TEST_F(CertStoreCertificateTest, EnumerationIsOrderedByThumbprintAndSkipsEverythingElse) {
  auto store = openUser("Root");
  std::vector<Thumbprint> expected;
  for (long serial = 1; serial <= 5; ++serial) {
    const auto cert = test::makeCertificate("Raiz " + std::to_string(serial), serial, test::primaryKey());
    ASSERT_EQ(store.addCertificate(cert.get(), AddDisposition::New), AddResult::Added);
    expected.push_back(digestOf(cert.get()));
  }
  // std::sort compares the std::array digests byte by byte, which is the order the enumeration
  // must follow.
  std::sort(expected.begin(), expected.end());

  // Files that do not belong: every one of them must be passed over.
  const auto stray = test::makeCertificate("Intruso", 99, test::primaryKey());
  const auto strayDer = test::derOf(stray.get());
  const std::string strayHex = thumbprintHex(digestOf(stray.get()));
  std::string lowerHex = strayHex;
  // Converting through unsigned char keeps std::tolower defined for every byte value.
  std::transform(lowerHex.begin(), lowerHex.end(), lowerHex.begin(), [](unsigned char ch) { return std::tolower(ch); });
  const fs::path folder = store.folder();
  writeRaw(folder / "garbage.cer", strayDer);                              // not a thumbprint name
  writeRaw(folder / (std::string(40, 'A') + ".cer"), strayDer);            // name does not match the content
  writeRaw(folder / (lowerHex + ".cer"), strayDer);                        // lower-case name
  writeRaw(folder / (strayHex + ".der"), strayDer);                        // other extension
  // An extra suffix after ".cer" must not count either.
  writeRaw(folder / (strayHex + ".cer.tmp"), strayDer);
  writeRaw(folder / ("." + strayHex + ".cer.Ab12Cd"), strayDer);           // a temporary file of a write
  // The name is valid uppercase hex, but the file holds no bytes.
  writeRaw(folder / (std::string(40, 'B') + ".cer"), "");                  // empty
  writeRaw(folder / (std::string(40, 'C') + ".cer"), std::string(5000, '\x30'));  // garbage
  fs::create_directories(folder / (std::string(40, 'D') + ".cer"));        // a folder
  fs::create_symlink("/nonexistent/target", folder / (std::string(40, 'E') + ".cer"));  // dangling link

  const auto listed = store.certificates();
  std::vector<Thumbprint> got;
  for (const auto& c : listed) {
    got.push_back(c.thumbprint);
    // Each listed entry must also carry a parsed certificate, not just a thumbprint.
    EXPECT_NE(c.certificate, nullptr);
  }
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(store.findCertificate(digestOf(stray.get())).has_value());
  Thumbprint allA{};
  // Every 0xAA byte prints as "AA", so this thumbprint names the forty-'A' file planted above; the
  // lookup must reject it because its content does not hash to that name.
  allA.fill(0xAA);
  EXPECT_FALSE(store.findCertificate(allA).has_value());
}

// The user store "MY" and the machine store "my" are separate folders under different homes, and a
// store under another name sees none of their certificates.
TEST_F(CertStoreCertificateTest, UserAndMachineStoresAndDifferentNamesAreSeparate) {
  auto userMy = openUser("MY");
  auto machineMy = CertStore::open(StoreLocation::LocalMachine, "my");
  ASSERT_TRUE(machineMy.has_value());
  const auto userCert = test::makeCertificate("Usuario", 1, test::primaryKey());
  const auto machineCert = test::makeCertificate("Maquina", 2, test::primaryKey());
  ASSERT_EQ(userMy.addCertificate(userCert.get(), AddDisposition::New), AddResult::Added);
  ASSERT_EQ(machineMy->addCertificate(machineCert.get(), AddDisposition::New), AddResult::Added);

  EXPECT_TRUE(userMy.containsCertificate(digestOf(userCert.get())));
  EXPECT_FALSE(userMy.containsCertificate(digestOf(machineCert.get())));
  EXPECT_TRUE(machineMy->containsCertificate(digestOf(machineCert.get())));
  EXPECT_FALSE(machineMy->containsCertificate(digestOf(userCert.get())));
  EXPECT_TRUE(fs::exists(homes_.machine() / "stores" / "my" / (thumbprintHex(digestOf(machineCert.get())) + ".cer")));
  EXPECT_TRUE(openUser("CA").certificates().empty());
}

// removeCertificate returns true only when it deleted that certificate's file; a second removal
// and a removal from an empty store both return false.
TEST_F(CertStoreCertificateTest, RemoveDeletesOnlyThatCertificate) {
  auto store = openUser("AddressBook");
  const auto a = test::makeCertificate("A", 1, test::primaryKey());
  const auto b = test::makeCertificate("B", 2, test::primaryKey());
  ASSERT_EQ(store.addCertificate(a.get(), AddDisposition::New), AddResult::Added);
  ASSERT_EQ(store.addCertificate(b.get(), AddDisposition::New), AddResult::Added);

  EXPECT_TRUE(store.removeCertificate(digestOf(a.get())));
  EXPECT_FALSE(store.containsCertificate(digestOf(a.get())));
  EXPECT_TRUE(store.containsCertificate(digestOf(b.get())));
  EXPECT_FALSE(store.removeCertificate(digestOf(a.get())));
  EXPECT_EQ(store.certificates().size(), 1u);

  // A store whose folder was never made has nothing to remove.
  EXPECT_FALSE(openUser("CA").removeCertificate(digestOf(b.get())));
}

}  // namespace
}  // namespace qz::store
