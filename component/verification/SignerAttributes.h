#pragma once
// The text attributes a signer carries: document name and description (OCTET STRINGs of 16-bit
// little-endian units), and the signing time (UTCTime), read from their DER values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz {

inline constexpr char kOidNomeDocumento[] = "1.3.6.1.4.1.311.88.2.1";
inline constexpr char kOidDescricao[] = "1.3.6.1.4.1.311.88.2.2";
inline constexpr char kOidHoraAssinatura[] = "1.2.840.113549.1.9.5";

// The 8-bit text of a name or description value: each 16-bit unit below 256 is one byte; the text ends
// at the first zero unit, at the first unit of 256 or above, or at the last whole unit. Empty when the
// value is absent or not an OCTET STRING.
std::string textoDeAtributo(const std::optional<std::vector<std::uint8_t>>& valor);

// The signing time as "dd/MM/yyyy HH:mm:ss" in UTC, and the same instant in local time. Empty when
// the value is absent or not a time.
std::string horaAssinaturaUtc(const std::optional<std::vector<std::uint8_t>>& valor);
std::string horaAssinaturaLocal(const std::optional<std::vector<std::uint8_t>>& valor);

}  // namespace qz
