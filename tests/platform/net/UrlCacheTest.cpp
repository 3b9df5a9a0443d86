#include "platform/net/UrlCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/store/AtomicFile.h"
#include "platform/store/DataHome.h"
#include "tests/platform/net/NoProxyEnvironment.h"
#include "tests/support/HttpTestServer.h"

namespace qz::net {
namespace {

using namespace std::chrono_literals;
using testhttp::HttpReply;
using testhttp::HttpRequest;
using testhttp::HttpTestServer;

class UrlCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { test::clearProxyEnvironment(); }
};

std::string textOf(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST_F(UrlCacheTest, StoresA200BodyUnderTheSha1OfTheAddressPrivately) {
  HttpTestServer server([](const HttpRequest&) { return HttpReply::ok("conteudo"); });
  const auto cache = UrlCache::ofUser("crl");
  EXPECT_EQ(cache.folder(), store::userCache() / "crl");
  const std::string url = server.url("/ac.crl");
  HttpClient client;
  const auto d = cache.download(client, url);
  ASSERT_EQ(d.outcome, UrlCache::Outcome::Stored);
  EXPECT_EQ(d.file, cache.fileFor(url));
  EXPECT_EQ(d.file.filename().string().size(), 40u);
  EXPECT_NE(cache.fileFor(url), cache.fileFor(url + "?outra"));
  ASSERT_TRUE(cache.read(url, 1000).has_value());
  EXPECT_EQ(textOf(*cache.read(url, 1000)), "conteudo");
  EXPECT_FALSE(cache.read(url, 3).has_value());  // read back bounded
  struct stat st {};
  ASSERT_EQ(::stat(d.file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(cache.folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(UrlCacheTest, AFailedDownloadLeavesThePreviousCopyAlone) {
  int calls = 0;
  HttpTestServer server([&calls](const HttpRequest&) {
    ++calls;
    if (calls == 1) return HttpReply::ok("primeira");
    if (calls == 2) return HttpReply::withStatus(404, "Not Found", "sumiu");
    return HttpReply::ok(std::string(5000, 'g'));
  });
  const UrlCache cache(store::userCache() / "teste");
  const std::string url = server.url("/ac.crl");
  HttpOptions o;
  o.maxBodySize = 1000;
  HttpClient client(o);
  ASSERT_EQ(cache.download(client, url).outcome, UrlCache::Outcome::Stored);
  const auto missing = cache.download(client, url);
  EXPECT_EQ(missing.outcome, UrlCache::Outcome::HttpStatus);
  EXPECT_EQ(missing.status, 404);
  const auto big = cache.download(client, url);
  EXPECT_EQ(big.outcome, UrlCache::Outcome::NetworkFailed);
  EXPECT_EQ(big.error, NetError::TooLarge);
  EXPECT_EQ(textOf(*cache.read(url, 1000)), "primeira");
}

TEST_F(UrlCacheTest, AFolderThatCannotBeMadeIsAWriteFailure) {
  HttpTestServer server([](const HttpRequest&) { return HttpReply::ok("x"); });
  const auto blocker = store::userCache() / "arquivo";
  std::filesystem::create_directories(store::userCache());
  ASSERT_TRUE(store::writeFileAtomically(blocker, std::string("nao e pasta")));
  const UrlCache cache(blocker / "crl");
  HttpClient client;
  EXPECT_EQ(cache.download(client, server.url("/a")).outcome, UrlCache::Outcome::WriteFailed);
}

}  // namespace
}  // namespace qz::net
