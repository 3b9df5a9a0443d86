/*
 * Tests the SHA-1 digest functions, which return uppercase hex text. A file and the same bytes in
 * memory give the same digest, every file failure tried here gives the empty text, and hashDados
 * digests only as many bytes as its length argument allows. Each fixture test works in a temporary
 * folder named after the test, made in SetUp and removed in TearDown. writeFile lets a file be
 * created under one spelling of its name and then opened under another.
 */
#include "component/signing/HashServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/crypt/Sha1.h"

namespace qz {
namespace {

constexpr const char* kSha1Abc = "A9993E364706816ABA3E25717850C26C9CD0D89D";
constexpr const char* kSha1Empty = "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";

class HashServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Writes `content` to a file named by its UTF-8 name; returns the path as Windows-1252 text.
  std::string writeFile(const std::string& utf8Name, const std::string& ansiName, const std::string& content) {
    // Binary mode keeps the content bytes as given; the file is created under the UTF-8 name while
    // the returned path uses the Windows-1252 one.
    std::ofstream(folder_ / utf8Name, std::ios::binary) << content;
    return folder_.string() + "/" + ansiName;
  }

  std::filesystem::path folder_;
};

TEST_F(HashServicesTest, FileAndDataDigestsAgree) {
  const std::string path = writeFile("abc.txt", "abc.txt", "abc");
  EXPECT_EQ(hashDoArquivo(path), kSha1Abc);
  EXPECT_EQ(hashDados("abc", 3), kSha1Abc);
}

TEST_F(HashServicesTest, FileDigestFailuresGiveTheEmptyText) {
  const std::string empty = writeFile("vazio.bin", "vazio.bin", "");
  // An empty file counts as a failure, unlike empty input to hashDados, which gives the digest of
  // nothing.
  EXPECT_EQ(hashDoArquivo(empty), "");
  EXPECT_EQ(hashDoArquivo(folder_.string() + "/nao-existe.bin"), "");
  EXPECT_EQ(hashDoArquivo(folder_.string()), "");  // a folder is no file
  EXPECT_EQ(hashDoArquivo(""), "");
}

TEST_F(HashServicesTest, FileNamesAreWindows1252) {
  const std::string path = writeFile("a\xC3\xA7\xC3\xA3o.txt", "a\xE7\xE3o.txt", "abc");
  EXPECT_EQ(hashDoArquivo(path), kSha1Abc);
}

TEST_F(HashServicesTest, LargeFileIsDigestedWhole) {
  std::string content(300000, '\0');
  // Multiplying by the odd number 131 and keeping the low byte runs through all 256 byte values,
  // so the content is not uniform.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 + 7);
  const std::string path = writeFile("grande.bin", "grande.bin", content);
  EXPECT_EQ(hashDoArquivo(path),
            crypt::sha1Texto(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
}

TEST(HashDados, LengthDecidesWhatIsDigested) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t tamanho;
    const char* digest;
  };
  const Case cases[] = {
      {"whole text", "abc", 3, kSha1Abc},
      {"nothing", "abc", 0, kSha1Empty},
      {"empty text", "", 0, kSha1Empty},
      {"prefix", "abc", 2, "DA23614E02469A0D7C7BD1BDAB5C9C474B1904DC"},
      {"longer than the text is limited to it", "abc", 1000, kSha1Abc},
      {"negative is refused", "abc", -1, ""},
      {"most negative is refused", "abc", INT32_MIN, ""},
      {"NUL is a byte like any other", std::string("a\0b", 3), 3, "4A3DEC2D1F8245280855C42DB0EE4239F917FDB8"},
  };
  // Lengths above the text size are cut to it (1000 on "abc" digests three bytes), negative ones
  // give the empty text, and an embedded NUL is digested like any other byte.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hashDados(c.text, c.tamanho), c.digest);
  }
  // A default string_view has size zero, so the length 5 is cut to zero and the result is the
  // digest of empty input.
  EXPECT_EQ(hashDados(std::string_view(), 5), kSha1Empty);
}

}  // namespace
}  // namespace qz
