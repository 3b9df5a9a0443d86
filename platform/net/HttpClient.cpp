/*
 * Runs one GET per call on a libcurl easy handle that the client reuses. get() resets the handle's
 * options, points the write callback at a Transfer on its own frame, performs the request,
 * detaches the frame's buffers and then maps the outcome to a NetError. The Transfer flags are
 * checked first, because they explain a write error better than the curl code does. onBody()
 * enforces the body policy and the size limit by returning 0, which ends the transfer.
 */
#include "platform/net/HttpClient.h"

#include <mutex>
#include <new>

namespace qz::net {
namespace {

// curl_global_init runs once per process, before the first handle is made; std::call_once keeps
// this so across threads.
void initialiseLibcurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared with the write callback during one transfer.
struct Transfer {
  CURL* handle = nullptr;
  BodyPolicy policy = BodyPolicy::Discard;
  std::uint64_t limit = 0;
  std::uint64_t received = 0;
  std::vector<std::uint8_t>* body = nullptr;
  bool stoppedOnPurpose = false;  // the callback ended the transfer because the body was not wanted
  bool tooLarge = false;
  bool outOfMemory = false;
};

// True for 401 or 407; status stays 0 when libcurl has no response code.
bool isAuthChallenge(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status == 401 || status == 407;
}

// Returning anything but `size` ends the transfer with CURLE_WRITE_ERROR.
std::size_t onBody(char* data, std::size_t, std::size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // Returning 0 here equals `size`, so an empty chunk does not stop the transfer.
  if (size == 0) return 0;
  const bool keep = t->policy == BodyPolicy::Keep;
  // Discard, or DrainAuthChallenge on a status other than 401 or 407, stops at the first body
  // chunk; the flag lets get() report that deliberate write error as success.
  if (!keep && !(t->policy == BodyPolicy::DrainAuthChallenge && isAuthChallenge(t->handle))) {
    t->stoppedOnPurpose = true;
    return 0;
  }
  // Written as a subtraction so received + size cannot overflow; received never exceeds limit, so
  // the difference stays valid. E.g. limit 100 and received 90: a chunk of 11 is refused, one of
  // 10 accepted.
  if (size > t->limit - t->received) {
    t->tooLarge = true;
    return 0;
  }
  t->received += size;
  // Only Keep stores the bytes; a drained challenge body is just counted against the limit.
  if (keep) {
    try {
      t->body->insert(t->body->end(), data, data + size);
    } catch (const std::bad_alloc&) {
      // The failure is recorded here and rethrown by get() once curl_easy_perform has returned.
      t->outOfMemory = true;
      return 0;
    }
  }
  return size;
}

// True when the last transfer reached a server (a scheme refused up front never connects).
bool connected(CURL* handle) {
  curl_off_t connectTime = 0;
  // A connect time of zero means no connection was made.
  curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime);
  return connectTime > 0;
}

// Header lines are accepted and dropped; returning `size` lets the transfer go on.
std::size_t onHeader(char*, std::size_t, std::size_t size, void*) { return size; }

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
  initialiseLibcurlOnce();
  // curl_easy_init may return null; get() then answers NetError::Internal.
  handle_.reset(curl_easy_init());
}

HttpResponse HttpClient::get(const std::string& url, BodyPolicy policy) {
  HttpResponse response;
  if (!handle_) {
    response.error = NetError::Internal;
    response.detail = "libcurl handle not available";
    return response;
  }
  CURL* h = handle_.get();
  curl_easy_reset(h);  // options only; the connection cache stays

  Transfer transfer;
  transfer.handle = h;
  transfer.policy = policy;
  transfer.limit = options_.maxBodySize;
  transfer.body = &response.body;

  // libcurl writes its message here on failure; the buffer stays attached only while this frame
  // lives.
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Both the first request and every redirect are limited to http and https.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options_.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, options_.maxRedirects);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeout.count()));
  curl_easy_setopt(h, CURLOPT_USERAGENT, options_.userAgent.c_str());
  // The same limit given to libcurl lets it refuse a body whose announced size is already too
  // large.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodySize));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  // Credentials go out only when both are present, and only as basic authentication.
  if (!options_.login.empty() && !options_.password.empty()) {
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_USERNAME, options_.login.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, options_.password.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, options_.login.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, options_.password.c_str());
  }

  const CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  long osErrno = 0;
  curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &osErrno);
  // The error buffer lives on this frame: detach it before returning.
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);

  // The memory failure recorded by onBody is raised only after the handle no longer points at this
  // frame.
  if (transfer.outOfMemory) throw std::bad_alloc();
  // The checks run from most to least specific: onBody's flags explain a CURLE_WRITE_ERROR, and
  // CURLE_UNSUPPORTED_PROTOCOL is split by whether a 3xx status came back or a connection was
  // made.
  if (transfer.tooLarge) {
    response.error = NetError::TooLarge;
  } else if (code == CURLE_WRITE_ERROR && transfer.stoppedOnPurpose) {
    response.error = NetError::None;
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL && response.status >= 300 && response.status < 400) {
    response.error = NetError::RedirectFailed;  // a redirect to a scheme that is not followed
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL && connected(h)) {
    response.error = NetError::InvalidResponse;  // the server's reply is not HTTP/1.x (no status line)
  } else {
    response.error = classifyCurlCode(code, osErrno);
  }
  if (response.error != NetError::None) {
    response.detail = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
    // A failed exchange returns no partial body.
    response.body.clear();
  }
  return response;
}

}  // namespace qz::net
