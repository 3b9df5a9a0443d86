/*
 * Maps libcurl result codes to the component's NetError categories and gives each category a short
 * lower-case name for messages. Several curl codes share one category; codes not listed become
 * NetError::Other.
 */
#include "platform/net/NetError.h"

#include <cerrno>

namespace qz::net {

NetError classifyCurlCode(CURLcode code, long osErrno) {
  switch (code) {
    case CURLE_OK:
      return NetError::None;
    case CURLE_OPERATION_TIMEDOUT:
      return NetError::Timeout;
    case CURLE_COULDNT_CONNECT:
      return NetError::CannotConnect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return NetError::NameNotResolved;
    case CURLE_URL_MALFORMAT:
      return NetError::InvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return NetError::UnsupportedScheme;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      // The OS error separates a reset by the peer (ECONNRESET) from other send or receive
      // failures.
      return osErrno == ECONNRESET ? NetError::ConnectionReset : NetError::ConnectionAborted;
    // A body shorter than announced, or a connection closed without any reply, counts as aborted.
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return NetError::ConnectionAborted;
    case CURLE_SSL_CLIENTCERT:
      return NetError::ClientCertificateNeeded;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return NetError::InvalidResponse;
    case CURLE_TOO_MANY_REDIRECTS:
      return NetError::RedirectFailed;
    // The same category get() assigns when onBody hits the limit, so both limits report alike.
    case CURLE_FILESIZE_EXCEEDED:
      return NetError::TooLarge;
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FAILED_INIT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_NOT_BUILT_IN:
      return NetError::Internal;
    default:
      return NetError::Other;
  }
}

std::string_view netErrorName(NetError error) {
  switch (error) {
    case NetError::None: return "none";
    case NetError::Timeout: return "timeout";
    case NetError::CannotConnect: return "cannot connect";
    case NetError::NameNotResolved: return "name not resolved";
    case NetError::InvalidUrl: return "invalid URL";
    case NetError::UnsupportedScheme: return "unsupported scheme";
    case NetError::ConnectionAborted: return "connection aborted";
    case NetError::ConnectionReset: return "connection reset";
    case NetError::ClientCertificateNeeded: return "client certificate needed";
    case NetError::InvalidResponse: return "invalid server response";
    case NetError::RedirectFailed: return "redirect failed";
    case NetError::TooLarge: return "body too large";
    case NetError::Internal: return "internal error";
    case NetError::Other: return "other error";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

}  // namespace qz::net
