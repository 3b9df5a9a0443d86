#pragma once
// The Portuguese names quorzel gives to what a certificate reports as numbers or identifiers: key
// usage bits, extended key usages, ICP-Brasil certificate types, revocation reasons and the trust
// bits of a certification chain.
#include <cstdint>
#include <string>
#include <string_view>

namespace qz::cli {

// "assinatura digital" for the key usage text "128"; the empty text for an unknown one.
std::string_view keyUsageName(std::string_view bitText);

// "autenticação de cliente" for "1.3.6.1.5.5.7.3.2"; the empty text for an unknown identifier.
std::string_view extendedKeyUsageName(std::string_view oid);

// "A3" for type 3, "S1" for type 5, "não é ICP-Brasil" for -1; the number for anything else.
std::string icpBrasilTypeText(std::int32_t type);

// "comprometimento da chave" for "01"; the empty text for an unknown reason.
std::string_view revocationReasonName(std::string_view twoHexDigits);

// The error bits of a chain element or of a chain: "0 (sem erros)", or "0x00010020 (raiz não
// confiável, cadeia incompleta)", naming each set bit and giving unnamed ones by value.
std::string chainErrorText(std::int32_t bits);

// The info bits of a chain element, named the same way; "0 (nenhuma)" when none is set.
std::string chainInfoText(std::int32_t bits);

}  // namespace qz::cli
