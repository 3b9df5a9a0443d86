/*
 * Screens an address cheaply, first by length and then for any byte at or below space or equal to
 * DEL, before libcurl's URL parser splits it. The scheme, host, port, path and query are then
 * copied out. Each part comes through a helper that takes ownership of the text libcurl allocates.
 */
#include "platform/net/UrlParts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/net/CurlHandles.h"

namespace qz::net {
namespace {

std::optional<std::string> part(CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(u, which, &raw, flags) != CURLUE_OK || raw == nullptr) return std::nullopt;
  // owned takes raw, so libcurl's text is released on return, after the std::string copy has been
  // built.
  const CurlTextPtr owned(raw);
  return std::string(raw);
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return std::nullopt;
  const bool clean = std::all_of(url.begin(), url.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Rejects bytes 0x00 to 0x20 (controls and space) and 0x7F; bytes from 0x80 up pass, so UTF-8
    // text is allowed.
    return b > 0x20 && b != 0x7F;
  });
  if (!clean) return std::nullopt;

  const CurlUrlPtr u(curl_url());
  if (!u) return std::nullopt;
  const std::string text(url);
  // CURLU_NON_SUPPORT_SCHEME lets schemes that libcurl does not handle parse as well.
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;

  UrlParts parts;
  auto scheme = part(u.get(), CURLUPART_SCHEME);
  auto host = part(u.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return std::nullopt;
  std::transform(scheme->begin(), scheme->end(), scheme->begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  parts.scheme = std::move(*scheme);
  parts.host = std::move(*host);
  // CURLU_DEFAULT_PORT reports the scheme's default when the address names no port, e.g. "443" for
  // https. A value outside 1..65535 leaves port at 0.
  if (auto port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT)) {
    const long value = std::strtol(port->c_str(), nullptr, 10);
    if (value > 0 && value <= 65535) parts.port = static_cast<std::uint16_t>(value);
  }
  if (auto path = part(u.get(), CURLUPART_PATH); path && !path->empty()) {
    parts.path = std::move(*path);
  } else {
    parts.path.assign(1, '/');
  }
  if (auto query = part(u.get(), CURLUPART_QUERY)) parts.query = std::move(*query);
  return parts;
}

}  // namespace qz::net
