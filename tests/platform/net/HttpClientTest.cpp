#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/platform/net/NoProxyEnvironment.h"
#include "tests/support/HttpTestServer.h"

namespace qz::net {
namespace {

using namespace std::chrono_literals;
using testhttp::HttpReply;
using testhttp::HttpRequest;
using testhttp::HttpTestServer;

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { test::clearProxyEnvironment(); }

  static HttpOptions quick() {
    HttpOptions o;
    o.connectTimeout = 2s;
    o.totalTimeout = 5s;
    return o;
  }
};

TEST_F(HttpClientTest, KeepsTheBodyFromTheAddressOwnPortAndSendsTheAgentName) {
  HttpTestServer server([](const HttpRequest&) { return HttpReply::ok("lista"); });
  HttpClient client(quick());
  const auto r = client.get(server.url("/ac.crl?x=1"), BodyPolicy::Keep);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "lista");
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/ac.crl?x=1");
  EXPECT_EQ(seen[0].header("User-Agent"), "Quorzel");
  EXPECT_FALSE(seen[0].hasHeader("Authorization"));
}

TEST_F(HttpClientTest, ReportsEveryStatusAsItCame) {
  for (const int status : {401, 403, 404, 407, 500, 302, 204}) {
    SCOPED_TRACE(status);
    HttpTestServer server([status](const HttpRequest&) { return HttpReply::withStatus(status, "X", "corpo"); });
    HttpClient client(quick());
    const auto r = client.get(server.url("/a"), BodyPolicy::Discard);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(r.status, status);
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(HttpClientTest, SendsBasicCredentialsOnlyWhenBothAreGiven) {
  struct Case {
    std::string login, password;
    std::string expected;
  };
  const Case cases[] = {
      {"usuario", "segredo", "Basic dXN1YXJpbzpzZWdyZWRv"},
      {"usuario", "", ""},
      {"", "segredo", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.login + "/" + c.password);
    HttpTestServer server([](const HttpRequest&) { return HttpReply::ok("x"); });
    HttpOptions o = quick();
    o.login = c.login;
    o.password = c.password;
    HttpClient client(o);
    ASSERT_TRUE(client.get(server.url("/a"), BodyPolicy::Keep).ok());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), c.expected);
  }
}

TEST_F(HttpClientTest, DrainsOnlyAuthenticationChallenges) {
  HttpTestServer server([](const HttpRequest& r) {
    if (r.target == "/auth") {
      auto reply = HttpReply::withStatus(401, "Unauthorized", std::string(10'000, 'x'));
      reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"lcr\"");
      return reply;
    }
    return HttpReply::ok(std::string(10'000, 'y'));
  });
  HttpClient client(quick());
  const auto challenge = client.get(server.url("/auth"), BodyPolicy::DrainAuthChallenge);
  ASSERT_TRUE(challenge.ok()) << challenge.detail;
  EXPECT_EQ(challenge.status, 401);
  const auto plain = client.get(server.url("/ok"), BodyPolicy::DrainAuthChallenge);
  ASSERT_TRUE(plain.ok()) << plain.detail;
  EXPECT_EQ(plain.status, 200);
  EXPECT_TRUE(plain.body.empty());
}

TEST_F(HttpClientTest, ASlowServerHitsTheTotalTimeOut) {
  HttpTestServer server([](const HttpRequest&) {
    auto reply = HttpReply::ok("tarde");
    reply.delay = 10s;
    return reply;
  });
  HttpOptions o = quick();
  o.totalTimeout = 300ms;
  HttpClient client(o);
  const auto started = std::chrono::steady_clock::now();
  const auto r = client.get(server.url("/lento"), BodyPolicy::Keep);
  EXPECT_EQ(r.error, NetError::Timeout) << netErrorName(r.error);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(HttpClientTest, ABodyOverTheLimitIsRefusedWithOrWithoutItsLength) {
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced);
    HttpTestServer server([announced](const HttpRequest&) {
      auto reply = HttpReply::ok(std::string(64 * 1024, 'z'));
      reply.omitContentLength = !announced;
      return reply;
    });
    HttpOptions o = quick();
    o.maxBodySize = 1000;
    HttpClient client(o);
    const auto r = client.get(server.url("/grande"), BodyPolicy::Keep);
    EXPECT_EQ(r.error, NetError::TooLarge) << netErrorName(r.error);
    EXPECT_TRUE(r.body.empty());
  }
}

TEST_F(HttpClientTest, ABodyExactlyAtTheLimitIsKept) {
  HttpTestServer server([](const HttpRequest&) { return HttpReply::ok(std::string(1000, 'z')); });
  HttpOptions o = quick();
  o.maxBodySize = 1000;
  HttpClient client(o);
  const auto r = client.get(server.url("/exato"), BodyPolicy::Keep);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_EQ(r.body.size(), 1000u);
}

TEST_F(HttpClientTest, ClassifiesConnectionFailures) {
  struct Case {
    const char* name;
    HttpReply reply;
    NetError expected;
  };
  HttpReply reset;
  reset.action = HttpReply::Action::Reset;
  HttpReply closed;
  closed.action = HttpReply::Action::Close;
  HttpReply garbage;
  garbage.action = HttpReply::Action::Raw;
  garbage.raw = "isto nao e HTTP\r\n\r\n";
  HttpReply truncated;
  truncated.action = HttpReply::Action::Raw;
  truncated.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncurto";
  const Case cases[] = {
      {"reset", reset, NetError::ConnectionReset},
      {"closed without answer", closed, NetError::ConnectionAborted},
      {"not HTTP", garbage, NetError::InvalidResponse},
      {"body cut short", truncated, NetError::ConnectionAborted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server([&c](const HttpRequest&) { return c.reply; });
    HttpClient client(quick());
    const auto r = client.get(server.url("/x"), BodyPolicy::Keep);
    EXPECT_EQ(r.error, c.expected) << netErrorName(r.error) << " " << r.detail;
  }
}

TEST_F(HttpClientTest, ARefusedConnectionCannotConnect) {
  HttpClient client(quick());
  const auto r =
      client.get("http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/x", BodyPolicy::Keep);
  EXPECT_EQ(r.error, NetError::CannotConnect) << netErrorName(r.error);
}

TEST_F(HttpClientTest, AddressesOfOtherSchemesOrMalformedAreNotFetched) {
  HttpClient client(quick());
  EXPECT_EQ(client.get("file:///etc/passwd", BodyPolicy::Keep).error, NetError::UnsupportedScheme);
  EXPECT_EQ(client.get("ldap://127.0.0.1/cn=x", BodyPolicy::Keep).error, NetError::UnsupportedScheme);
  EXPECT_EQ(client.get("http://[::1", BodyPolicy::Keep).error, NetError::InvalidUrl);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinTheLimit) {
  HttpTestServer server(
      [](const HttpRequest& r) {
        if (r.target == "/fim") return HttpReply::ok("chegou");
        auto reply = HttpReply::withStatus(302, "Found");
        reply.headers.emplace_back("Location", r.target == "/laco"    ? "/laco"
                                               : r.target == "/ldap" ? "ldap://127.0.0.1/cn=AC"
                                                                     : "/fim");
        return reply;
      },
      32);
  HttpClient client(quick());
  const auto followed = client.get(server.url("/inicio"), BodyPolicy::Keep);
  ASSERT_TRUE(followed.ok()) << followed.detail;
  EXPECT_EQ(std::string(followed.body.begin(), followed.body.end()), "chegou");
  EXPECT_EQ(client.get(server.url("/laco"), BodyPolicy::Keep).error, NetError::RedirectFailed);
  EXPECT_EQ(client.get(server.url("/ldap"), BodyPolicy::Keep).error, NetError::RedirectFailed);
}

TEST_F(HttpClientTest, UsesTheProxyOfTheEnvironmentWithTheCredentials) {
  HttpTestServer proxy([](const HttpRequest&) { return HttpReply::ok("via proxy"); });
  ::setenv("http_proxy", proxy.url("").c_str(), 1);
  HttpOptions o = quick();
  o.login = "usuario";
  o.password = "segredo";
  HttpClient client(o);
  // The proxy is asked for the address; the host name is never resolved here.
  const auto r = client.get("http://lcr.quorzel.test:8080/ac.crl", BodyPolicy::Keep);
  test::clearProxyEnvironment();
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "via proxy");
  const auto seen = proxy.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "http://lcr.quorzel.test:8080/ac.crl");
  EXPECT_EQ(seen[0].header("Proxy-Authorization"), "Basic dXN1YXJpbzpzZWdyZWRv");
}

}  // namespace
}  // namespace qz::net
