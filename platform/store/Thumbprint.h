#pragma once
// A certificate's thumbprint: the SHA-1 of its encoding, which also names its file in a store.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qz::store {

using Thumbprint = std::array<std::uint8_t, 20>;

// SHA-1 of `bytes` (certificates: of their DER encoding; revocation lists: names their file). No value
// only when the digest cannot be computed (memory exhausted, no provider).
std::optional<Thumbprint> sha1Of(std::span<const std::uint8_t> bytes);

// 40 upper-case hexadecimal digits.
std::string thumbprintHex(const Thumbprint& thumbprint);

// Exactly 40 upper-case hexadecimal digits, as store file names are written; no value otherwise.
std::optional<Thumbprint> thumbprintFromFileStem(std::string_view stem);

}  // namespace qz::store
