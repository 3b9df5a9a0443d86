#include "component/verification/SignedFileReader.h"

#include <string_view>

#include "component/crl/DecodePemText.h"
#include "component/frame/Base64.h"
#include "component/frame/HexText.h"
#include "platform/store/AtomicFile.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

// Signed files are read whole; anything beyond this is refused rather than exhausting memory.
constexpr std::uint64_t kMaxSignedFile = 2ull << 30;

// Whether every byte at positions of the given parity (from `start`) is zero.
bool zeroAt(const std::vector<std::uint8_t>& b, std::size_t start, std::size_t parity) {
  bool any = false;
  for (std::size_t i = start + parity; i < b.size(); i += 2) {
    if (b[i] != 0) return false;
    any = true;
  }
  return any;
}

bool looksLikeUtf16(const std::vector<std::uint8_t>& b) {
  if (b.size() < 2 || b.size() % 2 != 0) return false;
  const bool bom = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF);
  if (bom) return true;
  return zeroAt(b, 0, 1) || zeroAt(b, 0, 0);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> lerBytesArquivo(const std::string& path) {
  if (path.empty()) return std::nullopt;
  auto bytes = store::readWholeFile(text::ansiToUtf8(path), kMaxSignedFile);
  if (!bytes || bytes->empty()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::uint8_t>> lerTextoArquivo(const std::string& path) {
  auto bytes = lerBytesArquivo(path);
  if (!bytes) return std::nullopt;
  std::string text;
  if (looksLikeUtf16(*bytes)) {
    for (const std::uint8_t b : *bytes) {
      if (b != 0) text.push_back(static_cast<char>(b));
    }
  } else {
    text.assign(bytes->begin(), bytes->end());
  }
  auto decoded = decodePemText(text);
  if (decoded.empty()) return std::nullopt;
  return decoded;
}

std::int32_t decodificarMemoria(const std::string& texto, std::int32_t formato, std::vector<std::uint8_t>& bytes) {
  if (formato == 0) {
    auto decoded = hexDecode(texto);
    if (!decoded) return -801;
    // The message is taken as half the text's length, whatever the blanks left out: the rest is zeros.
    bytes = std::move(*decoded);
    if (bytes.size() < texto.size() / 2) bytes.resize(texto.size() / 2, 0);
    return 1;
  }
  bool invalid = false;
  bytes = base64Decode(texto, &invalid);
  if (invalid) {
    bytes.clear();
    return -803;
  }
  return 1;
}

}  // namespace qz
