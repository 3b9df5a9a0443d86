#include "component/certificates/RevogacaoDownload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>

#include "platform/net/UrlCache.h"
#include "tests/component/certificates/RevogacaoFixture.h"
#include "tests/support/HttpTestServer.h"

namespace qz {
namespace {

using namespace std::chrono_literals;
using namespace testpki;
using testhttp::HttpReply;
using testhttp::HttpRequest;
using testhttp::HttpTestServer;

class RevogacaoDownloadTest : public test::RevogacaoFixture {
 protected:
  // A server answering every request with `reply` (the body may be set after the server starts).
  void servir(HttpReply reply) {
    const std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(reply);
  }
  std::unique_ptr<HttpTestServer> iniciar(int maxConnections = 8) {
    return std::make_unique<HttpTestServer>(
        [this](const HttpRequest&) {
          const std::lock_guard<std::mutex> lock(mutex_);
          return reply_;
        },
        maxConnections);
  }
  static Cert certificadoCom(const std::string& url) {
    return h().ecpfBuilder().crlDistributionPoints(std::vector<std::string>{url}).build();
  }
  static net::HttpOptions rapido() {
    net::HttpOptions o;
    o.connectTimeout = 2s;
    o.totalTimeout = 5s;
    return o;
  }

  std::mutex mutex_;
  HttpReply reply_;
};

TEST_F(RevogacaoDownloadTest, ADerListFromTheAddressOwnPortIsInstalledAndCached) {
  instalarHierarquia();
  const Crl lista = h().crlBuilder().build();
  servir(HttpReply::ok(textOf(lista.der())));
  const auto server = iniciar();
  const std::string url = server->url("/ac-teste.crl");
  const Cert cert = certificadoCom(url);
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), 1);
  ASSERT_EQ(enderecos.size(), 1u);
  EXPECT_EQ(enderecos[0].url, url);
  EXPECT_EQ(listaInstalada(), lista.der());

  // Two status requests and the download, all for the address's own path, none with credentials.
  const auto seen = server->requests();
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& r : seen) {
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/ac-teste.crl");
    EXPECT_EQ(r.header("User-Agent"), "Quorzel");
    EXPECT_FALSE(r.hasHeader("Authorization"));
  }
  const auto cached = net::UrlCache::ofUser("crl").read(url, 1 << 20);
  ASSERT_TRUE(cached.has_value());
  EXPECT_EQ(Bytes(cached->begin(), cached->end()), lista.der());
}

TEST_F(RevogacaoDownloadTest, TextFormsAreInstalledToo) {
  const Crl lista = h().crlBuilder().build();
  std::string crlf = "\r\n" + lista.pem();
  for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) {
    if (at == 0 || crlf[at - 1] != '\r') crlf.insert(at, "\r");
  }
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"PEM", lista.pem()},
      {"PEM after a blank line, with CR LF", "\n" + crlf},
      {"bare base64", lista.base64(64)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(repositorio("ca").crlFolder());
    instalarHierarquia();
    servir(HttpReply::ok(c.body));
    const auto server = iniciar();
    const Cert cert = certificadoCom(server->url("/ac.crl"));
    std::vector<EndCRL> enderecos;
    EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), 1);
    EXPECT_EQ(listaInstalada(), lista.der());
  }
}

TEST_F(RevogacaoDownloadTest, DownloadingTwiceSucceedsBothTimes) {
  instalarHierarquia();
  const Crl lista = h().crlBuilder().build();
  servir(HttpReply::ok(textOf(lista.der())));
  const auto server = iniciar();
  const Cert cert = certificadoCom(server->url("/ac.crl"));
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), 1);
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), 1);
  EXPECT_EQ(listasInstaladas(), 1u);
}

TEST_F(RevogacaoDownloadTest, HttpStatusesGiveTheirCodesAndInstallNothing) {
  instalarHierarquia();
  const struct {
    int status;
    const char* header;
    const char* value;
    std::int32_t expected;
  } cases[] = {
      {401, "WWW-Authenticate", "Basic realm=\"lcr\"", -1201},
      {403, nullptr, nullptr, -1204},
      {404, nullptr, nullptr, -1205},
      {407, "Proxy-Authenticate", "Basic realm=\"proxy\"", -1202},
      {500, nullptr, nullptr, -1203},
      {418, nullptr, nullptr, -702},
      {204, nullptr, nullptr, -702},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    auto reply = HttpReply::withStatus(c.status, "X", "pagina de erro");
    if (c.header != nullptr) reply.headers.emplace_back(c.header, c.value);
    servir(reply);
    const auto server = iniciar();
    const Cert cert = certificadoCom(server->url("/ac.crl"));
    std::vector<EndCRL> enderecos;
    EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), c.expected);
    EXPECT_EQ(server->requests().size(), 2u);  // the status request twice, no download
    EXPECT_EQ(listasInstaladas(), 0u);
  }
}

TEST_F(RevogacaoDownloadTest, CredentialsGoToTheServerWhenBothAreGiven) {
  instalarHierarquia();
  const Crl lista = h().crlBuilder().build();
  servir(HttpReply::ok(textOf(lista.der())));
  const auto server = iniciar();
  const Cert cert = certificadoCom(server->url("/ac.crl"));
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(baixarCRL(cert.get(), "usu\xE1rio", "segredo", enderecos, rapido()), 1);
  const auto seen = server->requests();
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& r : seen) EXPECT_EQ(r.header("Authorization"), "Basic dXN1w6FyaW86c2VncmVkbw==");  // UTF-8

  const auto other = iniciar();
  const Cert cert2 = certificadoCom(other->url("/ac.crl"));
  EXPECT_EQ(baixarCRL(cert2.get(), "usuario", "", enderecos, rapido()), 1);
  for (const auto& r : other->requests()) EXPECT_FALSE(r.hasHeader("Authorization"));
}

TEST_F(RevogacaoDownloadTest, AChallengeWithCredentialsIsDrainedAndAskedAgain) {
  auto reply = HttpReply::withStatus(401, "Unauthorized", std::string(20'000, 'n'));
  reply.headers.emplace_back("WWW-Authenticate", "Basic realm=\"lcr\"");
  servir(reply);
  const auto server = iniciar();
  const Cert cert = certificadoCom(server->url("/ac.crl"));
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(baixarCRL(cert.get(), "usuario", "errada", enderecos, rapido()), -1201);
  EXPECT_EQ(server->requests().size(), 2u);
}

TEST_F(RevogacaoDownloadTest, NetworkFailuresGiveInternetCodes) {
  instalarHierarquia();
  std::vector<EndCRL> enderecos;
  {
    const Cert cert = certificadoCom("http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/ac.crl");
    EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), -1206);
  }
  {
    auto slow = HttpReply::ok("x");
    slow.delay = 10s;
    servir(slow);
    const auto server = iniciar();
    const Cert cert = certificadoCom(server->url("/ac.crl"));
    auto opcoes = rapido();
    opcoes.totalTimeout = 300ms;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, opcoes), -1207);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  }
  {
    const Crl lista = h().crlBuilder().build();
    servir(HttpReply::ok(textOf(lista.der())));
    const auto server = iniciar();
    const Cert cert = certificadoCom(server->url("/ac.crl"));
    auto opcoes = rapido();
    opcoes.maxBodySize = lista.der().size() - 1;
    EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, opcoes), -702);
  }
  {
    const Cert cert = certificadoCom("http://[::1/ac.crl");
    EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), -701);
  }
  EXPECT_EQ(listasInstaladas(), 0u);
}

TEST_F(RevogacaoDownloadTest, TheFirstPointWithAUrlIsUsed) {
  instalarHierarquia();
  const Crl lista = h().crlBuilder().build();
  servir(HttpReply::ok(textOf(lista.der())));
  const auto server = iniciar();
  const Cert cert = h().ecpfBuilder()
                        .crlDistributionPoints(std::vector<DistributionPoint>{
                            {{GeneralName::directory(h().intermediateName())}},
                            {{GeneralName::uri(server->url("/segundo.crl"))}},
                            {{GeneralName::uri("http://127.0.0.1:1/terceiro.crl")}}})
                        .build();
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), 1);
  EXPECT_EQ(enderecos.size(), 2u);
  ASSERT_FALSE(server->requests().empty());
  EXPECT_EQ(server->requests()[0].target, "/segundo.crl");
}

TEST_F(RevogacaoDownloadTest, AForgedListIsRefusedAndDoesNotBlockTheGenuineOne) {
  instalarHierarquia();
  // The intermediate's name, a stranger's key, and a date far ahead.
  const Cert impostor = CertificateBuilder().subject(h().intermediateName()).key(Key::pooled(KeyKind::Rsa2048, 7)).build();
  const Crl forjada = CrlBuilder().issuer(impostor).thisUpdate(daysFromNow(3650)).nextUpdate(daysFromNow(3660)).build();
  servir(HttpReply::ok(textOf(forjada.der())));
  const auto server = iniciar(16);
  const Cert cert = certificadoCom(server->url("/ac.crl"));
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), -706);
  EXPECT_EQ(listasInstaladas(), 0u);

  const Crl genuina = h().crlBuilder().build();
  servir(HttpReply::ok(textOf(genuina.der())));
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), 1);
  EXPECT_EQ(listaInstalada(), genuina.der());
}

TEST_F(RevogacaoDownloadTest, WhatIsNotAListOrHasNoKnownIssuerIsNotInstalled) {
  const Crl lista = h().crlBuilder().build();
  servir(HttpReply::ok(textOf(lista.der())));
  auto server = iniciar();
  const Cert cert = certificadoCom(server->url("/ac.crl"));
  std::vector<EndCRL> enderecos;
  EXPECT_EQ(baixarCRL(cert.get(), "", "", enderecos, rapido()), -608);  // issuer in no store
  EXPECT_EQ(listasInstaladas(), 0u);

  instalarHierarquia();
  servir(HttpReply::ok("<html>portal cativo</html>"));
  server = iniciar();
  const Cert cert2 = certificadoCom(server->url("/ac.crl"));
  EXPECT_EQ(baixarCRL(cert2.get(), "", "", enderecos, rapido()), -706);
  EXPECT_EQ(listasInstaladas(), 0u);
}

}  // namespace
}  // namespace qz
