#include "platform/net/UrlParts.h"

#include <gtest/gtest.h>

namespace qz::net {
namespace {

TEST(UrlPartsTest, SplitsAddressesKeepingTheirOwnPort) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    std::uint16_t port;
    const char* path;
    const char* query;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8123/ac.crl", "http", "127.0.0.1", 8123, "/ac.crl", ""},
      {"HTTP://lcr.example/a/b.crl?v=2", "http", "lcr.example", 80, "/a/b.crl", "v=2"},
      {"https://lcr.example", "https", "lcr.example", 443, "/", ""},
      {"ldap://dir.example/cn=AC", "ldap", "dir.example", 389, "/cn=AC", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto parts = parseUrl(c.url);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->scheme, c.scheme);
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->path, c.path);
    EXPECT_EQ(parts->query, c.query);
  }
}

TEST(UrlPartsTest, RefusesWhatIsNotAnAbsoluteAddress) {
  for (const char* url : {"", "ac.crl", "/ac.crl", "http://", "http://:80/x", "http://a b/c", "http://a/\x01",
                          "http://[::1", "http://a:99999/"}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(parseUrl(url).has_value());
  }
  EXPECT_FALSE(parseUrl(std::string("http://a/\0b", 11)).has_value());
  EXPECT_FALSE(parseUrl("http://a/" + std::string(kMaxUrlLength, 'x')).has_value());
}

}  // namespace
}  // namespace qz::net
