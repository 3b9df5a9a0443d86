#pragma once
// A small HTTP(S) client over libcurl for the component's downloads: GET only, bounded in time and
// size, with the address's own scheme, host and port. Proxies come from the environment as libcurl
// reads them (http_proxy, https_proxy, all_proxy, no_proxy).
//
// One client keeps one libcurl handle, so consecutive requests may reuse a connection. A client is
// used from one thread at a time.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/CurlHandles.h"
#include "platform/net/NetError.h"

namespace qz::net {

struct HttpOptions {
  // Time allowed to establish the connection, and for the whole exchange (connection included).
  std::chrono::milliseconds connectTimeout{15'000};
  std::chrono::milliseconds totalTimeout{120'000};
  // Largest body read; a larger one ends the exchange with NetError::TooLarge.
  std::uint64_t maxBodySize = std::uint64_t{256} << 20;
  // Redirects followed (http and https only); more give NetError::RedirectFailed.
  long maxRedirects = 5;
  std::string userAgent = "Quorzel";
  // Credentials (UTF-8), sent as HTTP basic authentication to the server and to a proxy when both
  // are not empty; never sent on a redirect to another host.
  std::string login;
  std::string password;
};

// What becomes of the response body.
enum class BodyPolicy {
  Discard,             // the exchange ends as soon as the headers are in; the body is not read
  DrainAuthChallenge,  // the body of a 401 or 407 response is read (bounded) and dropped; other bodies as Discard
  Keep,                // the body is kept, up to HttpOptions::maxBodySize
};

struct HttpResponse {
  NetError error = NetError::None;
  long status = 0;                 // the final HTTP status; 0 when no response came
  std::vector<std::uint8_t> body;  // BodyPolicy::Keep only
  std::string detail;              // libcurl's message on failure
  bool ok() const { return error == NetError::None; }
};

class HttpClient {
 public:
  explicit HttpClient(HttpOptions options = {});
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  HttpClient(HttpClient&&) noexcept = default;
  HttpClient& operator=(HttpClient&&) noexcept = default;
  ~HttpClient() = default;

  const HttpOptions& options() const { return options_; }

  // GET `url` (UTF-8). Never throws for network conditions; std::bad_alloc may escape.
  HttpResponse get(const std::string& url, BodyPolicy policy);

 private:
  HttpOptions options_;
  CurlEasyPtr handle_;
};

}  // namespace qz::net
