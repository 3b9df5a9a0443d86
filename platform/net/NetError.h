#pragma once
// The kinds of failure an HTTP exchange can end in, independent of the library that carried it.
#include <curl/curl.h>

#include <string_view>

namespace qz::net {

enum class NetError {
  None,                     // the exchange completed (whatever the HTTP status)
  Timeout,                  // the connection or the whole exchange took longer than allowed
  CannotConnect,            // the connection was refused or could not be made
  NameNotResolved,          // the host (or the proxy) name does not resolve
  InvalidUrl,               // the address is malformed
  UnsupportedScheme,        // a scheme other than http and https
  ConnectionAborted,        // the connection broke while sending or receiving
  ConnectionReset,          // the peer reset the connection
  ClientCertificateNeeded,  // the TLS server asked for a client certificate
  InvalidResponse,          // the server's reply is not valid HTTP (or its encoding is broken)
  RedirectFailed,           // too many redirects, or a redirect that cannot be followed
  TooLarge,                 // the body exceeds the size limit
  Internal,                 // memory, initialisation or another fault inside the client
  Other,                    // anything else (TLS failures among them)
};

// The kind of a libcurl result; `osErrno` is CURLINFO_OS_ERRNO of the same transfer (0 when unknown),
// which tells a reset connection from other receive failures.
NetError classifyCurlCode(CURLcode code, long osErrno = 0);

// A short English name, for messages and test output.
std::string_view netErrorName(NetError error);

}  // namespace qz::net
