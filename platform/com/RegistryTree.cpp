/*
 * Keeps keys in a map ordered by sortKey, so each key's descendants form one contiguous run right
 * after it. That lets deleteTree erase a subtree as one range, and lets subkeys scan it from
 * lower_bound. Every public call first normalises the path, trimming outer backslashes and
 * refusing doubled ones, brackets and line breaks. createKey fills in every missing ancestor and
 * keeps each key's first spelling, and setValue goes through it. serialize writes the map in
 * order, and parse reads it back through the same setters, so input those setters reject is
 * dropped rather than stored.
 */
#include "platform/com/RegistryTree.h"

#include <algorithm>

namespace qz::com {
namespace {

// ASCII only: bytes outside A..Z, including the bytes of UTF-8 sequences, stay as they are, so
// non-ASCII names compare byte for byte.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// A line break would split a REGEDIT4 line, so paths, names and values holding any of these
// characters are refused.
bool carriable(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; });
}

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Only backslash and quote are escaped; unquote takes the character after any backslash
    // literally, so a"b is written as "a\"b" and reads back as a"b.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// Reads a quoted REGEDIT4 string starting at s[i] == '"'; advances i past the closing quote.
std::optional<std::string> unquote(std::string_view s, std::size_t& i) {
  if (i >= s.size() || s[i] != '"') return std::nullopt;
  std::string out;
  for (++i; i < s.size(); ++i) {
    const char c = s[i];
    // A backslash that is the last character of the text is added as an ordinary character, and
    // the loop then ends without finding a closing quote.
    if (c == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (c == '"') {
      ++i;
      return out;
    } else {
      out += c;
    }
  }
  // An unterminated string gives no value, and parse then skips the whole line.
  return std::nullopt;
}

}  // namespace

std::string RegistryTree::sortKey(std::string_view path) {
  std::string k;
  k.reserve(path.size());
  // For example, "A\B" becomes a,0x01,b and sorts before "a-b" or "a0", whose second bytes are
  // higher, so no sibling can fall between a key and its children.
  for (char c : path) k += (c == '\\') ? '\x01' : lower(c);
  return k;
}

std::optional<std::string> RegistryTree::normalise(std::string_view path) {
  while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  // For example, "\CLSID\{x}\" becomes "CLSID\{x}", while "CLSID\\{x}" would hold an empty name
  // and is refused.
  if (path.empty() || !carriable(path) || path.find("\\\\") != std::string_view::npos) return std::nullopt;
  if (path.find('[') != std::string_view::npos || path.find(']') != std::string_view::npos) return std::nullopt;
  return std::string(path);
}

bool RegistryTree::createKey(std::string_view rawPath) {
  const auto path = normalise(rawPath);
  if (!path) return false;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t next = path->find('\\', pos);
    const std::string prefix = path->substr(0, next);
    // Each round takes the prefix up to the next backslash, so "A\B\C" yields A, A\B and A\B\C;
    // operator[] adds missing entries, and an empty path marks a new one, so existing keys keep
    // their first spelling.
    auto& key = keys_[sortKey(prefix)];
    if (key.path.empty()) key.path = prefix;
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return true;
}

bool RegistryTree::setValue(std::string_view rawPath, std::string_view name, std::string_view value) {
  const auto path = normalise(rawPath);
  // createKey also creates every parent, and it guarantees the key exists before the lookup below.
  if (!path || !carriable(name) || !carriable(value) || !createKey(*path)) return false;
  auto& key = keys_[sortKey(*path)];
  // An empty name sets the default value; a value whose quoted name is "@" is stored as an
  // ordinary named value.
  if (name.empty()) {
    key.defaultValue = std::string(value);
    return true;
  }
  // Names match case-insensitively; a matching entry keeps its spelling and position, and only its
  // value changes.
  for (auto& [n, v] : key.values) {
    if (equalsNoCase(n, name)) {
      v = std::string(value);
      return true;
    }
  }
  key.values.emplace_back(std::string(name), std::string(value));
  return true;
}

bool RegistryTree::deleteTree(std::string_view rawPath) {
  const auto path = normalise(rawPath);
  if (!path) return false;
  const std::string k = sortKey(*path);
  const auto first = keys_.find(k);
  if (first == keys_.end()) return false;
  auto last = std::next(first);
  // Deleting "A" removes A, A\B and A\B\C, then stops at "AB", whose second byte is 'b' rather
  // than 0x01.
  const std::string childPrefix = k + '\x01';
  while (last != keys_.end() && last->first.compare(0, childPrefix.size(), childPrefix) == 0) ++last;
  keys_.erase(first, last);
  return true;
}

bool RegistryTree::keyExists(std::string_view rawPath) const {
  const auto path = normalise(rawPath);
  return path && keys_.count(sortKey(*path)) != 0;
}

std::optional<std::string> RegistryTree::value(std::string_view rawPath, std::string_view name) const {
  const auto path = normalise(rawPath);
  if (!path) return std::nullopt;
  const auto it = keys_.find(sortKey(*path));
  if (it == keys_.end()) return std::nullopt;
  // A key without a default value gives no value, just as a missing key does.
  if (name.empty()) return it->second.defaultValue;
  for (const auto& [n, v] : it->second.values) {
    if (equalsNoCase(n, name)) return v;
  }
  return std::nullopt;
}

std::vector<std::string> RegistryTree::valueNames(std::string_view rawPath) const {
  std::vector<std::string> out;
  const auto path = normalise(rawPath);
  if (!path) return out;
  const auto it = keys_.find(sortKey(*path));
  if (it == keys_.end()) return out;
  // The empty name, standing for the default value, always comes first.
  if (it->second.defaultValue) out.emplace_back();
  for (const auto& nv : it->second.values) out.push_back(nv.first);
  return out;
}

std::vector<std::string> RegistryTree::subkeys(std::string_view rawPath) const {
  std::vector<std::string> out;
  const auto path = normalise(rawPath);
  if (!path) return out;
  const std::string prefix = sortKey(*path) + '\x01';
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    // The stored path differs from the normalised one only in case, so it has the same length, and
    // cutting path->size()+1 characters leaves the part below. A remainder that still holds a
    // backslash belongs to a grandchild and is skipped.
    const std::string_view rest = std::string_view(it->second.path).substr(path->size() + 1);
    if (rest.find('\\') == std::string_view::npos) out.emplace_back(rest);
  }
  return out;
}

std::vector<std::string> RegistryTree::keys() const {
  std::vector<std::string> out;
  out.reserve(keys_.size());
  for (const auto& kv : keys_) out.push_back(kv.second.path);
  return out;
}

std::string RegistryTree::serialize() const {
  std::string out = "REGEDIT4\n";
  for (const auto& kv : keys_) {
    const Key& key = kv.second;
    out += "\n[";
    out += kRootName;
    out += '\\';
    out += key.path;
    out += "]\n";
    if (key.defaultValue) out += "@=" + quote(*key.defaultValue) + "\n";
    for (const auto& [n, v] : key.values) out += quote(n) + "=" + quote(v) + "\n";
  }
  return out;
}

RegistryTree RegistryTree::parse(std::string_view text) {
  RegistryTree tree;
  std::optional<std::string> current;  // the section's key path, when it is one of ours
  std::size_t pos = 0;
  // The <= lets a last line without a newline be read; text ending in a newline yields one more
  // empty line, which is skipped.
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      // Any header, even a malformed or foreign one, ends the current section, so the value lines
      // under it are dropped.
      current.reset();
      const std::size_t close = line.rfind(']');
      if (close == std::string_view::npos) continue;
      std::string_view path = line.substr(1, close - 1);
      // The root name is matched case-insensitively; "[HKEY_CLASSES_ROOT]" alone passes here but
      // is skipped below because no key path follows it.
      if (path.size() < kRootName.size() || !equalsNoCase(path.substr(0, kRootName.size()), kRootName)) continue;
      path.remove_prefix(kRootName.size());
      if (path.empty() || path.front() != '\\') continue;
      if (auto p = normalise(path); p && tree.createKey(*p)) current = *p;
      continue;
    }
    if (!current) continue;
    std::size_t i = 0;
    std::string name;
    if (line.front() == '@') {
      i = 1;
    } else {
      auto n = unquote(line, i);
      // An empty quoted name is skipped, because serialize writes the default value only as @.
      if (!n || n->empty()) continue;
      name = std::move(*n);
    }
    // No space is allowed before '='; anything after the value's closing quote is ignored.
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    auto v = unquote(line, i);
    if (!v) continue;
    tree.setValue(*current, name, *v);
  }
  return tree;
}

}  // namespace qz::com
