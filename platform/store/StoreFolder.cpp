/*
 * Helpers for the flat folders of a store. ensureFolder creates a folder with a given mode, and
 * listThumbprintFiles enumerates the files whose names parse as thumbprints. removeFileDurably
 * unlinks a file and then fsyncs its parent folder so the removal is written to disk.
 */
#include "platform/store/StoreFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::store {
namespace {

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ensureFolder(const std::filesystem::path& folder, unsigned mode) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  // Parents get create_directories' default mode and its error is ignored; a failure there shows
  // up when mkdir or the final check fails.
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
  // EEXIST is accepted because another process may create the folder between the check and mkdir;
  // the final is_directory check rejects a non-folder of that name.
  if (::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
  return std::filesystem::is_directory(folder, ec);
}

std::vector<std::pair<Thumbprint, std::filesystem::path>> listThumbprintFiles(const std::filesystem::path& folder,
                                                                              std::string_view extension) {
  std::vector<std::pair<Thumbprint, std::filesystem::path>> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return out;
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    if (name.size() != 40 + extension.size() || !name.ends_with(extension)) continue;
    const auto thumbprint = thumbprintFromFileStem(std::string_view(name).substr(0, 40));
    if (!thumbprint) continue;
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    out.emplace_back(*thumbprint, it->path());
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}

bool removeFileDurably(const std::filesystem::path& file) {
  if (::unlink(file.c_str()) != 0) return errno == ENOENT;
  syncFolder(file.parent_path());
  return true;
}

}  // namespace qz::store
