#pragma once
// The files of one store folder: creating the folder, listing the files named by a thumbprint,
// removing a file durably. Shared by the certificate, key and revocation-list parts of a store.
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/Thumbprint.h"

namespace qz::store {

// Creates `folder` (and its missing parents) when it does not exist; the folder itself gets `mode`.
// True when it is a directory afterwards.
bool ensureFolder(const std::filesystem::path& folder, unsigned mode);

// The regular files of `folder` named <40 upper-case hex digits><extension> (extension with its dot),
// sorted by thumbprint. Anything else (hidden and temporary files, other names, sub-folders) is left
// out; a folder that cannot be read gives an empty list.
std::vector<std::pair<Thumbprint, std::filesystem::path>> listThumbprintFiles(const std::filesystem::path& folder,
                                                                              std::string_view extension);

// Removes `file` and flushes its folder. True when the file is gone afterwards (also when it never existed).
bool removeFileDurably(const std::filesystem::path& file);

}  // namespace qz::store
