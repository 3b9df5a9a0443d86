/*
 * Fetches an address with an HttpClient and keeps a 200 body as one file per address in the cache
 * folder, named from the SHA-1 of the address text; read gives that file back whole. download
 * stops at the first failing step and its Outcome names that step.
 */
#include "platform/net/UrlCache.h"

#include <sys/stat.h>

#include "platform/crypt/Sha1.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/DataHome.h"

namespace qz::net {
namespace {

bool ensurePrivateFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) return false;
  ::chmod(folder.c_str(), 0700);
  return true;
}

}  // namespace

UrlCache UrlCache::ofUser(std::string_view category) { return UrlCache(store::userCache() / category); }

std::filesystem::path UrlCache::fileFor(std::string_view url) const {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(url.data());
  // An empty view may have a null data pointer, so the address of a real byte is passed instead;
  // with size zero the digest still covers no bytes.
  static const std::uint8_t kEmpty = 0;
  return folder_ / crypt::sha1Texto(url.empty() ? &kEmpty : bytes, url.size());
}

UrlCache::Download UrlCache::download(HttpClient& client, const std::string& url) const {
  Download result;
  HttpResponse response = client.get(url, BodyPolicy::Keep);
  result.error = response.error;
  result.status = response.status;
  if (!response.ok()) {
    result.outcome = Outcome::NetworkFailed;
    return result;
  }
  if (response.status != 200) {
    result.outcome = Outcome::HttpStatus;
    return result;
  }
  const auto file = fileFor(url);
  // The folder is made only once a 200 body is in hand, so failed downloads create nothing. A
  // failed atomic write leaves any earlier file as it was.
  if (!ensurePrivateFolder(folder_) || !store::writeFileAtomically(file, response.body, 0600)) {
    result.outcome = Outcome::WriteFailed;
    return result;
  }
  result.outcome = Outcome::Stored;
  result.file = file;
  return result;
}

std::optional<std::vector<std::uint8_t>> UrlCache::read(std::string_view url, std::uint64_t limit) const {
  return store::readWholeFile(fileFor(url), limit);
}

}  // namespace qz::net
