#pragma once
// Splitting the text form of an X.500 name into the seven components the component exposes
// (CN, OU, O, L, S, C, E). The text is cut into tokens the way C's strtok cuts a buffer: leading
// delimiters are skipped, a token runs up to the next delimiter, that delimiter is consumed, and no
// empty token is ever produced. Tokens are read in pairs, a key then a value; the split ends at the
// first missing key or missing value. Values are kept exactly as the token stands (not trimmed, not
// unquoted), so a quoted value holding a delimiter is cut there and the pairs after it shift.
#include <string>
#include <string_view>
#include <vector>

namespace qz {

enum class NameComponent { CN, OU, O, L, S, C, E };

struct NameComponentValue {
  NameComponent component;
  std::string value;

  friend bool operator==(const NameComponentValue&, const NameComponentValue&) = default;
};

// Subject form (short keys, "CN=Fulano, OU=X"): keys and values both end at ',' or '='; a key is
// trimmed of white space and compared whole and case-sensitively with CN, OU, O, L, S, C, E.
std::vector<NameComponentValue> splitSubjectText(std::string_view text);

// Issuer form (dotted identifiers, "2.5.4.3=Fulano, 2.5.4.11=X"): keys end at ',' '+' '=' or a blank,
// values at ',' '+' '=' (a value keeps its blanks); a key is compared whole and case-sensitively with
// 2.5.4.3, 2.5.4.11, 2.5.4.10, 2.5.4.7, 2.5.4.8, 2.5.4.6, 1.2.840.113549.1.9.1.
std::vector<NameComponentValue> splitIssuerText(std::string_view text);

// The component's tag in a summary text: "CN = ", "OU = ", "O = ", "L = ", "S = ", "C = ", "E = ".
std::string_view componentTag(NameComponent component);

}  // namespace qz
