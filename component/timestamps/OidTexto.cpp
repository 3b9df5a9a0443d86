/*
 * Turns OBJECT IDENTIFIER content bytes into dotted text: it gathers seven bits a byte and writes
 * out each subidentifier as soon as a byte without the high bit ends it.
 */
#include "component/timestamps/OidTexto.h"

#include <limits>

namespace qz {

std::string oidTexto(std::span<const std::uint8_t> conteudo) {
  std::string texto;
  std::uint64_t valor = 0;
  bool dentro = false;  // in the middle of a subidentifier
  bool primeiro = true;
  for (const std::uint8_t byte : conteudo) {
    // Stops before a shift by seven would push set bits out of 64 bits.
    if (valor > (std::numeric_limits<std::uint64_t>::max() >> 7)) return {};
    valor = (valor << 7) | (byte & 0x7Fu);
    dentro = (byte & 0x80u) != 0;
    if (dentro) continue;
    if (primeiro) {
      // The first subidentifier holds two arcs; 0x60, which is 96, falls in the last range, giving
      // arc 2 and 96 - 80 = 16.
      const std::uint64_t arco1 = valor < 40 ? 0 : valor < 80 ? 1 : 2;
      texto += std::to_string(arco1);
      texto += '.';
      texto += std::to_string(valor - arco1 * 40);
      primeiro = false;
    } else {
      texto += '.';
      texto += std::to_string(valor);
    }
    valor = 0;
  }
  if (dentro || primeiro) return {};
  return texto;
}

}  // namespace qz
