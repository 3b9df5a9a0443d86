#pragma once
// Owning handles for libcurl objects: every curl object the system holds lives in one of these.
#include <curl/curl.h>

#include <memory>

namespace qz::net {

struct CurlEasyDeleter {
  void operator()(CURL* p) const noexcept {
    if (p != nullptr) curl_easy_cleanup(p);
  }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* p) const noexcept {
    if (p != nullptr) curl_slist_free_all(p);
  }
};
struct CurlUrlDeleter {
  void operator()(CURLU* p) const noexcept {
    if (p != nullptr) curl_url_cleanup(p);
  }
};
struct CurlFreeDeleter {
  void operator()(char* p) const noexcept {
    if (p != nullptr) curl_free(p);
  }
};

using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistDeleter>;
using CurlUrlPtr = std::unique_ptr<CURLU, CurlUrlDeleter>;
using CurlTextPtr = std::unique_ptr<char, CurlFreeDeleter>;

}  // namespace qz::net
