#pragma once
// Object identifiers as dotted text, read from the content bytes of a DER OBJECT IDENTIFIER.
#include <cstdint>
#include <span>
#include <string>

namespace qz {

// The dotted text of an object identifier's content bytes: base-128 subidentifiers (seven bits a
// byte, the high bit set on every byte but a subidentifier's last), the first one split into the
// first two arcs (below 40: 0 and the value; below 80: 1 and the value minus 40; otherwise 2 and the
// value minus 80). So 2B 06 01 04 01 gives "1.3.6.1.4.1" and 60 4C 01 07 gives "2.16.76.1.7".
// The empty text when the bytes are no identifier: no bytes, a last subidentifier left unfinished,
// or an arc that does not fit 64 bits.
std::string oidTexto(std::span<const std::uint8_t> conteudo);

}  // namespace qz
