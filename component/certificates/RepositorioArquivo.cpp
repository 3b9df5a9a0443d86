/*
 * Reads a caller's file in one pass into a buffer sized from fstat. Failures come back as
 * repository statuses, not exceptions.
 */
#include "component/certificates/RepositorioArquivo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "component/certificates/RepositorioCodigos.h"
#include "platform/store/FileDescriptor.h"
#include "platform/text/CodePage.h"

namespace qz::repositorio {

std::variant<std::vector<std::uint8_t>, std::int32_t> lerArquivo(const std::string& caminhoAnsi) {
  if (caminhoAnsi.empty()) return kArquivoIlegivel;
  const std::string caminho = text::ansiToUtf8(caminhoAnsi);
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. The S_ISREG check below then
  // rejects it, along with devices and directories.
  const store::FileDescriptor fd(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return kArquivoIlegivel;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return kArquivoIlegivel;
  const auto tamanho = static_cast<std::uint64_t>(info.st_size);
  // The size is checked before allocating, so an oversized file costs no memory.
  if (tamanho > kMaxArquivo) return kSemMemoria;
  try {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tamanho));
    std::size_t lidos = 0;
    while (lidos < bytes.size()) {
      const ssize_t n = ::read(fd.get(), bytes.data() + lidos, bytes.size() - lidos);
      // A read interrupted by a signal is retried. Bytes appended after fstat are never read.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return kArquivoIlegivel;
      if (n == 0) break;  // the file shrank while being read: what was there
      lidos += static_cast<std::size_t>(n);
    }
    bytes.resize(lidos);
    return bytes;
  } catch (const std::bad_alloc&) {
    return kSemMemoria;
  }
}

}  // namespace qz::repositorio
