/*
 * Runs one background thread that accepts loopback connections one at a time, reads each request
 * head, records it under mutex_, asks the handler for a reply and carries it out. The constructor
 * binds and listens before it starts the thread, so port() and url() work as soon as it returns.
 * The destructor sets stop_ and joins. requests_ is the only state that the test thread reads.
 */
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace qz::testhttp {
namespace {

// A head that still lacks its blank line after 64 KiB is dropped. One recv can carry it up to 4095
// bytes past this limit.
constexpr std::size_t kMaxRequestHead = 64 * 1024;
// Each wait on a socket is cut into slices of this length, so stop_ and the deadline are noticed
// within about 20 ms.
constexpr int kPollSliceMs = 20;

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

std::uint16_t boundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  // 0 means the port could not be read. closedPort treats 0 as a failure; the constructor does not
  // check it.
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

void sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. On any error
    // or zero result, the rest of the data is dropped silently.
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

// Returns the first match, so a header that is present with an empty value looks the same as a
// missing one; hasHeader tells the two apart.
std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsNoCase(key, name)) return value;
  }
  return {};
}

bool HttpRequest::hasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equalsNoCase(h.first, name); });
}

HttpReply HttpReply::ok(std::string body) {
  HttpReply r;
  r.body = std::move(body);
  return r;
}

HttpReply HttpReply::withStatus(int status, std::string reason, std::string body) {
  HttpReply r;
  r.status = status;
  r.reason = std::move(reason);
  r.body = std::move(body);
  return r;
}

HttpTestServer::HttpTestServer(Handler handler, int maxConnections, std::chrono::milliseconds lifetime)
    : handler_(std::move(handler)),
      maxConnections_(maxConnections),
      deadline_(std::chrono::steady_clock::now() + lifetime) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Port 0 lets the kernel choose. On failure the descriptor is closed here, because a constructor
  // that throws never runs the destructor.
  const sockaddr_in addr = loopback(0);
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0) {
    ::close(listener_);
    throw std::runtime_error("bind/listen on 127.0.0.1");
  }
  port_ = boundPort(listener_);
  thread_ = std::thread([this] { run(); });
}

HttpTestServer::~HttpTestServer() {
  // Setting stop_ ends run and serve within one poll slice. Joining before closing keeps the
  // thread from using a closed listener.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

std::string HttpTestServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<HttpRequest> HttpTestServer::requests() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::uint16_t HttpTestServer::closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  const sockaddr_in addr = loopback(0);
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) port = boundPort(fd);
  ::close(fd);
  if (port == 0) throw std::runtime_error("bind on 127.0.0.1");
  return port;
}

// Returns false when stop_ is set or the lifetime ends during the wait, which is checked every 5
// ms. A zero delay returns true at once.
bool HttpTestServer::pause(std::chrono::milliseconds delay) const {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < until) {
    if (stop_ || std::chrono::steady_clock::now() >= deadline_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void HttpTestServer::run() {
  int served = 0;
  // served counts accepted connections, including those dropped without a reply.
  while (!stop_ && served < maxConnections_ && std::chrono::steady_clock::now() < deadline_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, kPollSliceMs) <= 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    ++served;
    serve(connection);
  }
  // No more connections: refuse whatever comes next.
  ::shutdown(listener_, SHUT_RDWR);
}

void HttpTestServer::serve(int connection) {
  std::string head;
  char buffer[4096];
  // Only the request head is read; any body bytes after the blank line are ignored.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
    if (stop_ || std::chrono::steady_clock::now() >= deadline_) break;
    pollfd p{connection, POLLIN, 0};
    if (::poll(&p, 1, kPollSliceMs) <= 0) continue;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const auto end = head.find("\r\n\r\n");
  if (end == std::string::npos) {
    ::close(connection);
    return;
  }

  HttpRequest request;
  std::string_view rest(head.data(), end);
  bool first = true;
  while (!rest.empty()) {
    const auto eol = rest.find("\r\n");
    const std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 2);
    if (first) {
      first = false;
      // Example: "GET /a HTTP/1.1" gives sp1 3 and sp2 6, so method is "GET" and target is "/a".
      // With no second space, the target runs to the end of the line.
      const auto sp1 = line.find(' ');
      const auto sp2 = line.find(' ', sp1 == std::string_view::npos ? sp1 : sp1 + 1);
      request.method = std::string(line.substr(0, sp1));
      if (sp1 != std::string_view::npos) request.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  {
    // The request is recorded before the handler runs, so requests() lists it even for Close or
    // Reset replies. The lock is released before the handler is called.
    const std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
  }

  const HttpReply reply = handler_(request);
  if (!pause(reply.delay)) {
    ::close(connection);
    return;
  }
  switch (reply.action) {
    case HttpReply::Action::Reply: {
      std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
      // Handler headers are written as given. A handler that sets Content-Length without setting
      // omitContentLength sends that header twice.
      for (const auto& [key, value] : reply.headers) out += key + ": " + value + "\r\n";
      if (!reply.omitContentLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
      out += "Connection: close\r\n\r\n";
      sendAll(connection, out);
      sendAll(connection, reply.body);
      break;
    }
    case HttpReply::Action::Raw:
      sendAll(connection, reply.raw);
      break;
    // Close falls through to the half-close and drain below, so the client sees an orderly end
    // with no data.
    case HttpReply::Action::Close:
      break;
    case HttpReply::Action::Reset: {
      // Closing with a zero linger time sends a reset instead of the orderly end.
      const linger hard{1, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      ::close(connection);
      return;
    }
  }
  ::shutdown(connection, SHUT_WR);
  // Give the client a moment to read before the socket goes (a close with unread input sends a reset).
  pollfd p{connection, POLLIN, 0};
  // Waits up to 50 slices, about one second, and stops early when the client closes or an error
  // occurs.
  for (int i = 0; i < 50 && !stop_; ++i) {
    if (::poll(&p, 1, kPollSliceMs) > 0) {
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
    }
  }
  ::close(connection);
}

}  // namespace qz::testhttp
