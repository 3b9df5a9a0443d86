/*
 * Splits name text into component and value pairs with a bounds-checked tokenizer. Each pair is a
 * key token then a value token, and the key is looked up in the kRows column for the form. The
 * same table gives each component's summary tag.
 */
#include "component/certificates/NameSplitter.h"

#include <array>
#include <optional>

namespace qz {
namespace {

struct ComponentRow {
  NameComponent component;
  std::string_view subjectKey;
  std::string_view issuerKey;
  std::string_view tag;
};

// Compared in this order; a key matches at most one row.
constexpr std::array<ComponentRow, 7> kRows = {{
    {NameComponent::CN, "CN", "2.5.4.3", "CN = "},
    {NameComponent::OU, "OU", "2.5.4.11", "OU = "},
    {NameComponent::O, "O", "2.5.4.10", "O = "},
    {NameComponent::L, "L", "2.5.4.7", "L = "},
    {NameComponent::S, "S", "2.5.4.8", "S = "},
    {NameComponent::C, "C", "2.5.4.6", "C = "},
    {NameComponent::E, "E", "1.2.840.113549.1.9.1", "E = "},
}};

// strtok over a text of known length: never reads past its end.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  // Skips any run of delimiters, returns the run of non-delimiters after it, and consumes only the
  // one delimiter that ended it. Keys and values use different sets, so what the next call skips
  // depends on that call's own set.
  std::optional<std::string_view> next(std::string_view delimiters) {
    while (pos_ < text_.size() && isDelimiter(text_[pos_], delimiters)) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !isDelimiter(text_[pos_], delimiters)) ++pos_;
    const std::string_view token = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) ++pos_;  // the delimiter that ended the token is consumed
    return token;
  }

 private:
  static bool isDelimiter(char c, std::string_view delimiters) {
    return delimiters.find(c) != std::string_view::npos;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isWhiteSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isWhiteSpace(s.back())) s.remove_suffix(1);
  return s;
}

enum class Form { Subject, Issuer };

std::vector<NameComponentValue> split(std::string_view text, Form form) {
  const std::string_view keyDelimiters = form == Form::Subject ? std::string_view(",=") : std::string_view(",+= ");
  const std::string_view valueDelimiters = form == Form::Subject ? std::string_view(",=") : std::string_view(",+=");
  std::vector<NameComponentValue> out;
  Tokenizer tokens(text);
  for (;;) {
    const auto key = tokens.next(keyDelimiters);
    if (!key) break;
    const auto value = tokens.next(valueDelimiters);
    if (!value) break;
    // Only subject keys need trimming, because a blank is not a subject delimiter: in "CN=A, OU=B"
    // the second key token is " OU".
    const std::string_view k = form == Form::Subject ? trimmed(*key) : *key;
    for (const auto& row : kRows) {
      // A key that matches no row drops its pair, and the walk goes on with the next key.
      if (k == (form == Form::Subject ? row.subjectKey : row.issuerKey)) {
        out.push_back({row.component, std::string(*value)});
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::vector<NameComponentValue> splitSubjectText(std::string_view text) { return split(text, Form::Subject); }

std::vector<NameComponentValue> splitIssuerText(std::string_view text) { return split(text, Form::Issuer); }

std::string_view componentTag(NameComponent component) {
  for (const auto& row : kRows) {
    if (row.component == component) return row.tag;
  }
  return {};
}

}  // namespace qz
