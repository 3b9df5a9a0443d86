#pragma once
// Names of the system certificate stores: which texts name a store, and the folder each one lives in.
#include <optional>
#include <string>
#include <string_view>

namespace qz::store {

// Lower-cases a Windows-1252 text the way store names compare: ASCII letters, the accented capitals
// 0xC0-0xDE (except the multiplication sign 0xD7) and the four capitals Š Œ Ž Ÿ.
std::string lowerAnsi(std::string_view ansi);

// The folder name (UTF-8, lower case) of the store named `ansiName` (Windows-1252, any case).
// No value for a name that could reach outside the stores folder or make no sensible folder: empty,
// ".", holding "..", a path separator ('/' or '\\'), a NUL or another control character, or longer
// than 255 bytes once converted.
std::optional<std::string> storeFolderName(std::string_view ansiName);

// my, addressbook, ca and root: the stores that exist for every user and machine, created on first write.
bool isStandardStoreFolder(std::string_view folderName);

}  // namespace qz::store
