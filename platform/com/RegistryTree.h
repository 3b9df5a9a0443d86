#pragma once
// HKEY_CLASSES_ROOT in memory, read from and written as REGEDIT4 text. Key paths are relative to
// the root, with "\" between names, compared case-insensitively (ASCII) as the registry does; a
// key keeps the spelling it was first created with. Values are text (UTF-8).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::com {

class RegistryTree {
 public:
  static constexpr std::string_view kRootName = "HKEY_CLASSES_ROOT";

  // Reads REGEDIT4 text. Sections of other hives, deletions and malformed lines are skipped.
  static RegistryTree parse(std::string_view text);
  // Writes REGEDIT4 text: every key in path order, parents before children.
  std::string serialize() const;

  // Creates the key and any missing parents. False for an empty path, an empty name, or a name
  // holding a character that REGEDIT4 text cannot carry.
  bool createKey(std::string_view path);
  // Sets a named value (an empty name is the key's default value), creating the key.
  bool setValue(std::string_view path, std::string_view name, std::string_view value);
  // Removes the key and everything below it; false when it did not exist.
  bool deleteTree(std::string_view path);

  bool keyExists(std::string_view path) const;
  std::optional<std::string> value(std::string_view path, std::string_view name = {}) const;
  // The names of the values of a key; the default value as the empty name.
  std::vector<std::string> valueNames(std::string_view path) const;
  // The direct subkeys' names, in path order.
  std::vector<std::string> subkeys(std::string_view path) const;
  // Every key's path, in path order.
  std::vector<std::string> keys() const;

  bool operator==(const RegistryTree&) const = default;

 private:
  struct Key {
    std::string path;                                         // as first created
    std::optional<std::string> defaultValue;                  // "@"
    std::vector<std::pair<std::string, std::string>> values;  // named values, in order set
    bool operator==(const Key&) const = default;
  };
  // Ordering key: the lower-cased path with "\" sorting below every other character, so that a
  // key's children directly follow it.
  static std::string sortKey(std::string_view path);
  static std::optional<std::string> normalise(std::string_view path);

  std::map<std::string, Key> keys_;
};

}  // namespace qz::com
