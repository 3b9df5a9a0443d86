/*
 * Implements the two reads of the DER cursor: peeking at the tag byte, and taking one whole
 * element. The position moves only when the tag, the length and the whole content all fit in the
 * remaining bytes.
 */
#include "component/timestamps/LeitorDer.h"

namespace qz {

std::optional<std::uint8_t> LeitorDer::etiqueta() const noexcept {
  if (fim()) return std::nullopt;
  return bytes_[posicao_];
}

std::optional<std::span<const std::uint8_t>> LeitorDer::ler(std::uint8_t tag) noexcept {
  std::size_t p = posicao_;
  const std::size_t total = bytes_.size();
  if (p >= total || bytes_[p] != tag) return std::nullopt;
  ++p;
  if (p >= total) return std::nullopt;
  const std::uint8_t primeiro = bytes_[p++];
  std::uint64_t tamanho = primeiro;
  // Long form: 82 01 00 gives a count of 2 and a length of 256. A count of 0 or above 8 is
  // refused, as is a count that runs past the bytes.
  if (primeiro >= 0x80) {
    const std::size_t contagem = primeiro & 0x7Fu;
    if (contagem == 0 || contagem > 8 || contagem > total - p) return std::nullopt;
    tamanho = 0;
    for (std::size_t i = 0; i < contagem; ++i) tamanho = (tamanho << 8) | bytes_[p++];
  }
  // The length is compared with the bytes left rather than added to p, so a huge length cannot
  // wrap around.
  if (tamanho > total - p) return std::nullopt;
  const auto conteudo = bytes_.subspan(p, static_cast<std::size_t>(tamanho));
  posicao_ = p + static_cast<std::size_t>(tamanho);
  return conteudo;
}

}  // namespace qz
