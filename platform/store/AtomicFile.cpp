/*
 * Writes a file by way of a mkstemp temporary next to the target: write, fsync, rename, then an
 * fsync of the folder so the rename itself survives a crash. Also reads a regular file whole under
 * a size limit, and holds an flock on a folder's .lock file for a FolderLock's lifetime.
 * FileDescriptor closes descriptors on early returns, and release hands the descriptor over where
 * it is closed by hand or kept.
 */
#include "platform/store/AtomicFile.h"
#include "platform/store/FileDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qz::store {
namespace {

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A write interrupted before any byte went out is retried. A short write advances the
      // pointer and loops for the rest.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void syncFolder(const std::filesystem::path& folder) {
  // This step is best effort: a folder that cannot be opened or synced does not fail the write,
  // whose rename is already done.
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                         unsigned mode) {
  const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // The temporary is a hidden sibling, e.g. d/.a.cer.XXXXXX for d/a.cer, so the rename stays
  // within one folder. mkstemp rewrites tmpl in place, so rename and unlink later use the real
  // name.
  std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkstemp(tmpl.data()));
  if (fd.get() < 0) return false;
  bool ok = ::fchmod(fd.get(), static_cast<mode_t>(mode)) == 0 && writeAll(fd.get(), bytes.data(), bytes.size()) &&
            ::fsync(fd.get()) == 0;
  // close can report a deferred write error, so its result counts. release stops FileDescriptor
  // from closing the descriptor a second time.
  ok = (::close(fd.release()) == 0) && ok;
  if (ok) ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

bool writeFileAtomically(const std::filesystem::path& target, const std::string& text, unsigned mode) {
  return writeFileAtomically(
      target, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode);
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& file, std::uint64_t limit) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // The size is checked before reading and again inside the loop, which also catches a file that
  // grows while it is read.
  if (static_cast<std::uint64_t>(st.st_size) > limit) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > limit) return std::nullopt;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

FolderLock::FolderLock(const std::filesystem::path& folder, Mode mode, bool create) {
  std::error_code ec;
  if (create) std::filesystem::create_directories(folder, ec);
  // The lock file is created when missing and never removed, so every holder locks the same file.
  FileDescriptor fd(::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0) return;
  int rc;
  do {
    // flock blocks until the lock is granted, and a signal retries it. On failure fd_ stays -1 and
    // locked() is false.
    rc = ::flock(fd.get(), mode == Mode::Exclusive ? LOCK_EX : LOCK_SH);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) fd_ = fd.release();
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the flock
}

}  // namespace qz::store
