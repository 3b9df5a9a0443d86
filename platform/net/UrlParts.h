#pragma once
// Splitting an address into its parts before anything is sent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz::net {

struct UrlParts {
  std::string scheme;  // lower case
  std::string host;
  std::uint16_t port = 0;  // the address's own port, or the scheme's default (80, 443) when it names none
  std::string path;        // "/" at least
  std::string query;       // without the "?"; empty when none
};

// Parses an absolute address (UTF-8) with a scheme and a host name. Schemes other than http and https
// parse too (the request then refuses them). No value for a malformed address, one without a host,
// one holding control characters or blanks, or one longer than kMaxUrlLength.
std::optional<UrlParts> parseUrl(std::string_view url);

inline constexpr std::size_t kMaxUrlLength = 8192;

}  // namespace qz::net
