#pragma once
// A tiny HTTP/1.1 server for tests: listens on 127.0.0.1 on a port the system picks, serves one
// connection at a time on its own thread, answers each request with what the test's handler says and
// closes the connection. It stops by itself after `maxConnections` connections or when its lifetime
// is over, and at the latest when the object is destroyed. It records every request it read.
//
//   HttpTestServer server([](const HttpRequest&) { return HttpReply::ok(crl.der()); });
//   client.get(server.url("/ac.crl"), ...);
//   EXPECT_EQ(server.requests().at(0).target, "/ac.crl");
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace qz::testhttp {

struct HttpRequest {
  std::string method;
  std::string target;  // as written on the request line
  std::vector<std::pair<std::string, std::string>> headers;
  // The value of the first header of that name (case-insensitive), or the empty text.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
};

struct HttpReply {
  enum class Action {
    Reply,  // status line, headers, Content-Length (unless omitted), "Connection: close", body
    Raw,    // send `raw` as it is, then close
    Close,  // close without answering
    Reset,  // abort the connection with a TCP reset
  };
  Action action = Action::Reply;
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool omitContentLength = false;
  std::string raw;
  // Waited before anything is sent (cut short when the server stops).
  std::chrono::milliseconds delay{0};

  static HttpReply ok(std::string body);
  static HttpReply withStatus(int status, std::string reason, std::string body = {});
};

class HttpTestServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  explicit HttpTestServer(Handler handler, int maxConnections = 16,
                          std::chrono::milliseconds lifetime = std::chrono::seconds(30));
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" + path.
  std::string url(std::string_view path) const;
  // The requests read so far, in order.
  std::vector<HttpRequest> requests() const;

  // A port on 127.0.0.1 that nothing listens on (bound and released at once), for refused connections.
  static std::uint16_t closedPort();

 private:
  void run();
  void serve(int connection);
  bool pause(std::chrono::milliseconds delay) const;

  Handler handler_;
  int maxConnections_;
  std::chrono::steady_clock::time_point deadline_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  std::thread thread_;
};

}  // namespace qz::testhttp
