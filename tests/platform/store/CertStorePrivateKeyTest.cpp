// Private keys beside the certificates of "my": presence, reading, writing, and the file mode rule.
#include <gtest/gtest.h>

#include <cstring>
#include <openssl/pem.h>
#include <sys/stat.h>

#include "platform/store/AtomicFile.h"
#include "platform/store/CertStore.h"
#include "tests/platform/store/StoreTestPki.h"

namespace qz::store {
namespace {

namespace fs = std::filesystem;

Thumbprint digestOf(const X509* cert) {
  Thumbprint out{};
  unsigned int size = 0;
  EXPECT_EQ(X509_digest(cert, EVP_sha1(), out.data(), &size), 1);
  return out;
}

std::string pemOf(EVP_PKEY* key, const EVP_CIPHER* cipher = nullptr, const char* password = nullptr) {
  const crypt::BioPtr bio(BIO_new(BIO_s_mem()));
  EXPECT_EQ(PEM_write_bio_PKCS8PrivateKey(bio.get(), key, cipher, password,
                                          password ? static_cast<int>(std::strlen(password)) : 0, nullptr, nullptr),
            1);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

void writeKeyFile(const fs::path& file, const std::string& pem, unsigned mode) {
  ASSERT_TRUE(writeFileAtomically(file, pem, mode));
}

unsigned modeOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mode & 07777;
}

class CertStorePrivateKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto my = CertStore::open(StoreLocation::CurrentUser, "MY");
    ASSERT_TRUE(my.has_value());
    my_ = std::move(my);
    cert_ = test::makeCertificate("Assinante", 7, test::primaryKey());
    thumbprint_ = digestOf(cert_.get());
    ASSERT_EQ(my_->addCertificate(cert_.get(), AddDisposition::New), AddResult::Added);
    keyFile_ = my_->folder() / (thumbprintHex(thumbprint_) + ".key");
  }

  test::ScopedDataHomes homes_;
  std::optional<CertStore> my_;
  crypt::X509Ptr cert_;
  Thumbprint thumbprint_{};
  fs::path keyFile_;
};

TEST_F(CertStorePrivateKeyTest, WrittenKeyIsPkcs8PemMode0600AndReadsBackAsTheSameKey) {
  EXPECT_FALSE(my_->hasPrivateKey(thumbprint_));
  EXPECT_EQ(my_->readPrivateKey(thumbprint_), nullptr);

  ASSERT_TRUE(my_->writePrivateKey(thumbprint_, test::primaryKey()));
  EXPECT_TRUE(my_->hasPrivateKey(thumbprint_));
  EXPECT_EQ(modeOf(keyFile_), 0600u);
  const auto text = readWholeFile(keyFile_);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(std::string(text->begin(), text->end()).rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);

  const auto key = my_->readPrivateKey(thumbprint_);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(EVP_PKEY_eq(key.get(), test::primaryKey()), 1);
  EXPECT_EQ(X509_check_private_key(cert_.get(), key.get()), 1);

  // No temporary file is left beside it.
  for (const auto& entry : fs::directory_iterator(my_->folder())) {
    const auto name = entry.path().filename().string();
    EXPECT_TRUE(name == ".lock" || name[0] != '.') << name;
  }
}

TEST_F(CertStorePrivateKeyTest, KeyFileReadsOnlyWhenNoGroupOrOtherPermission) {
  ASSERT_TRUE(my_->writePrivateKey(thumbprint_, test::primaryKey()));
  struct ModeCase {
    unsigned mode;
    bool reads;
  };
  const ModeCase cases[] = {{0600, true}, {0400, true}, {0700, true}, {0640, false},
                            {0604, false}, {0644, false}, {0660, false}, {0666, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(::chmod(keyFile_.c_str(), c.mode), 0);
    EXPECT_TRUE(my_->hasPrivateKey(thumbprint_));  // presence is the file, whatever its mode
    EXPECT_EQ(my_->readPrivateKey(thumbprint_) != nullptr, c.reads);
  }
}

TEST_F(CertStorePrivateKeyTest, UnusableKeyFilesGiveNoKey) {
  struct FileCase {
    const char* what;
    std::string pem;
  };
  const FileCase cases[] = {
      {"another key", pemOf(test::otherKey())},
      {"encrypted", pemOf(test::primaryKey(), EVP_aes_256_cbc(), "segredo")},
      {"garbage", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeKeyFile(keyFile_, c.pem, 0600);
    EXPECT_TRUE(my_->hasPrivateKey(thumbprint_));
    EXPECT_EQ(my_->readPrivateKey(thumbprint_), nullptr);
  }

  // A link to a good key, even one of mode 0600, is not followed.
  const fs::path real = homes_.user() / "real.key";
  writeKeyFile(real, pemOf(test::primaryKey()), 0600);
  fs::remove(keyFile_);
  fs::create_symlink(real, keyFile_);
  EXPECT_FALSE(my_->hasPrivateKey(thumbprint_));
  EXPECT_EQ(my_->readPrivateKey(thumbprint_), nullptr);
}

TEST_F(CertStorePrivateKeyTest, WritingRefusesAMismatchedKeyAMissingCertificateAndOtherStores) {
  EXPECT_FALSE(my_->writePrivateKey(thumbprint_, test::otherKey()));
  EXPECT_FALSE(my_->writePrivateKey(thumbprint_, nullptr));
  EXPECT_FALSE(fs::exists(keyFile_));

  const auto absent = test::makeCertificate("Ausente", 8, test::otherKey());
  EXPECT_FALSE(my_->writePrivateKey(digestOf(absent.get()), test::otherKey()));

  // Keys belong to "my" only: elsewhere none are written, and a key file found there does not count.
  auto ca = CertStore::open(StoreLocation::CurrentUser, "CA");
  ASSERT_TRUE(ca.has_value());
  ASSERT_EQ(ca->addCertificate(cert_.get(), AddDisposition::New), AddResult::Added);
  EXPECT_FALSE(ca->writePrivateKey(thumbprint_, test::primaryKey()));
  const fs::path caKey = ca->folder() / (thumbprintHex(thumbprint_) + ".key");
  EXPECT_FALSE(fs::exists(caKey));
  writeKeyFile(caKey, pemOf(test::primaryKey()), 0600);
  EXPECT_FALSE(ca->hasPrivateKey(thumbprint_));
  EXPECT_EQ(ca->readPrivateKey(thumbprint_), nullptr);
}

TEST_F(CertStorePrivateKeyTest, MachinePersonalStoreKeepsKeysToo) {
  auto machineMy = CertStore::open(StoreLocation::LocalMachine, "My");
  ASSERT_TRUE(machineMy.has_value());
  ASSERT_EQ(machineMy->addCertificate(cert_.get(), AddDisposition::New), AddResult::Added);
  ASSERT_TRUE(machineMy->writePrivateKey(thumbprint_, test::primaryKey()));
  EXPECT_TRUE(machineMy->hasPrivateKey(thumbprint_));
  EXPECT_NE(machineMy->readPrivateKey(thumbprint_), nullptr);
  EXPECT_FALSE(my_->hasPrivateKey(thumbprint_));
}

TEST_F(CertStorePrivateKeyTest, RemovingTheCertificateKeepsItsKeyForWhenItReturns) {
  ASSERT_TRUE(my_->writePrivateKey(thumbprint_, test::primaryKey()));
  ASSERT_TRUE(my_->removeCertificate(thumbprint_));
  EXPECT_FALSE(my_->hasPrivateKey(thumbprint_));
  EXPECT_EQ(my_->readPrivateKey(thumbprint_), nullptr);
  EXPECT_TRUE(fs::exists(keyFile_));

  ASSERT_EQ(my_->addCertificate(cert_.get(), AddDisposition::New), AddResult::Added);
  EXPECT_TRUE(my_->hasPrivateKey(thumbprint_));
  EXPECT_NE(my_->readPrivateKey(thumbprint_), nullptr);
}

}  // namespace
}  // namespace qz::store
