#include "platform/crypt/Sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace qz::crypt {
namespace {

const std::uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(Sha1Texto, KnownDigests) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(sha1Texto(bytesOf(c.input), c.input.size()), c.digest);
  }
}

TEST(Sha1Texto, NullBufferGivesTheEmptyText) {
  EXPECT_EQ(sha1Texto(nullptr, 0), "");
  EXPECT_EQ(sha1Texto(nullptr, 3), "");
}

TEST(Sha1Texto, DigestsExactlyTheGivenLength) {
  const std::string text = "abcdef";
  EXPECT_EQ(sha1Texto(bytesOf(text), 3), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Sha1Digest, PiecewiseEqualsWhole) {
  const std::string million(1000000, 'a');
  Sha1Digest digest;
  for (std::size_t pos = 0; pos < million.size(); pos += 4093) {
    digest.update(bytesOf(million) + pos, std::min<std::size_t>(4093, million.size() - pos));
  }
  const std::string piecewise = digest.finishTexto();
  EXPECT_EQ(piecewise, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
  EXPECT_EQ(sha1Texto(bytesOf(million), million.size()), piecewise);
  // A finished digest gives nothing more.
  EXPECT_EQ(digest.finishTexto(), "");
}

}  // namespace
}  // namespace qz::crypt
