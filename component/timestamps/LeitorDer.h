#pragma once
// A cursor over DER bytes for the hand-written walks of this folder. Every read is bounded by the
// bytes actually present: an element is only taken when its tag matches and its whole content lies
// within the cursor's bytes, so no length, however large or malformed, leads outside them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace qz {

class LeitorDer {
 public:
  explicit LeitorDer(std::span<const std::uint8_t> bytes) noexcept : bytes_(bytes) {}

  bool fim() const noexcept { return posicao_ >= bytes_.size(); }
  // The tag byte at the running position; none at the end.
  std::optional<std::uint8_t> etiqueta() const noexcept;

  // When the element at the running position has the tag `tag`, a length read by the DER rules (a
  // first byte below 0x80 is the length; otherwise its low seven bits, 1 to 8, count the big-endian
  // length bytes that follow) and its whole content within the bytes: the content, and the position
  // moves past the element. Otherwise none, and the position stays where it was.
  std::optional<std::span<const std::uint8_t>> ler(std::uint8_t tag) noexcept;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t posicao_ = 0;
};

}  // namespace qz
