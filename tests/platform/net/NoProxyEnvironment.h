#pragma once
// Network tests talk only to servers they start on 127.0.0.1: no proxy from the environment.
#include <cstdlib>

namespace qz::net::test {

inline void clearProxyEnvironment() {
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"}) {
    ::unsetenv(name);
  }
}

}  // namespace qz::net::test
