#pragma once
// The per-user URL cache: a download lands in <folder>/<SHA1 of the address>, written crash-safely
// (temporary file, flush, rename), mode 0600, so a reader never sees a torn file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpClient.h"

namespace qz::net {

class UrlCache {
 public:
  // The cache folder `folder`; it is created (0700) on first write.
  explicit UrlCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // userCache()/<category>, for example the revocation lists under "crl".
  static UrlCache ofUser(std::string_view category);

  const std::filesystem::path& folder() const { return folder_; }
  // <folder>/<SHA-1 of the address as 40 upper-case hex digits>.
  std::filesystem::path fileFor(std::string_view url) const;

  enum class Outcome {
    Stored,         // the body of a 200 response is in `file`
    NetworkFailed,  // the exchange failed: see `error`
    HttpStatus,     // the server answered with another status: see `status`; nothing written
    WriteFailed,    // the file could not be written; a previous file is left as it was
  };
  struct Download {
    Outcome outcome = Outcome::NetworkFailed;
    NetError error = NetError::None;
    long status = 0;
    std::filesystem::path file;
  };

  // GETs `url` with `client` (its size and time limits apply) and stores a 200 body.
  Download download(HttpClient& client, const std::string& url) const;

  // The cached body of `url`, read whole; no value when there is none or it is larger than `limit`.
  std::optional<std::vector<std::uint8_t>> read(std::string_view url, std::uint64_t limit) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace qz::net
