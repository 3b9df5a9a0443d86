/*
 * Computes SHA-1 either over a file, read in 64 KiB pieces through a descriptor that closes
 * itself, or over a prefix of a text in one call.
 */
#include "component/signing/HashServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/crypt/Sha1.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

// A file descriptor closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string hashDoArquivo(const std::string& ansiPath) {
  if (ansiPath.empty()) return {};
  const std::string path = text::ansiToUtf8(ansiPath);
  // An embedded NUL would cut the path short at c_str and open a different file.
  if (path.find('\0') != std::string::npos) return {};
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return {};
  struct stat st {};
  // Rejects directories, devices and pipes, and files of size zero.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1) return {};

  crypt::Sha1Digest digest;
  std::array<std::uint8_t, 65536> buffer{};
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
      // A read interrupted by a signal is retried rather than failing the digest.
      if (errno == EINTR) continue;
      return {};
    }
    if (n == 0) break;
    digest.update(buffer.data(), static_cast<std::size_t>(n));
    total += static_cast<std::uint64_t>(n);
  }
  // The file may have been emptied between the size check and the read.
  if (total == 0) return {};
  return digest.finishTexto();
}

std::string hashDados(std::string_view narrowText, std::int32_t tamanho) {
  if (tamanho < 0) return {};
  // For example, a 5-byte text with tamanho 8 hashes 5 bytes.
  const std::size_t length = std::min(narrowText.size(), static_cast<std::size_t>(tamanho));
  static constexpr std::uint8_t kEmpty = 0;
  // A default string_view has a null data pointer and length 0; the static byte keeps the pointer
  // non-null.
  const auto* bytes = narrowText.data() != nullptr ? reinterpret_cast<const std::uint8_t*>(narrowText.data()) : &kEmpty;
  return crypt::sha1Texto(bytes, length);
}

}  // namespace qz
