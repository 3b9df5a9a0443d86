#pragma once
// The standard base64 alphabet (RFC 4648, with "=" padding), for the certificate files that quorzel
// hands to the component as base64 text.
#include <optional>
#include <string>
#include <string_view>

namespace qz::cli {

// `bytes` as one line of base64, padded.
std::string base64Encode(std::string_view bytes);

// The bytes of `text`; blanks, tabs and line breaks anywhere are skipped. Empty optional when the
// text holds any other character outside the alphabet, when its length (without the skipped
// characters) is not a multiple of four, when "=" appears anywhere but in the last one or two
// places, or when the bits the padding drops are not zero.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace qz::cli
