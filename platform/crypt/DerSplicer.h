#pragma once
// A small DER editor that keeps encodings byte for byte: an element is parsed only as deep as it is
// opened, an element that nothing below changed is written back with its original bytes, and an
// element whose children changed gets its length recomputed. Used to add a signer, certificates and
// revocation lists to an existing signed message without re-encoding anything it already holds.
//
// Only definite lengths of up to four length octets and single-octet tags are read; anything else
// (indefinite lengths, high tag numbers, an element running past its parent) is refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qz::crypt {

class DerSplicer {
 public:
  // Deepest nesting that open() accepts, counted from the element parse() returned.
  static constexpr int kMaxDepth = 32;

  // Exactly one element covering all of `der`; no value when it is malformed or followed by anything.
  static std::optional<DerSplicer> parse(std::span<const std::uint8_t> der);
  // A new element made of `tag` and `content` (its children are not parsed until open()).
  static DerSplicer make(std::uint8_t tag, std::span<const std::uint8_t> content);

  std::uint8_t tag() const { return tag_; }
  bool isConstructed() const { return (tag_ & 0x20) != 0; }
  // The content octets as they are now (re-encoded from the children when one changed).
  std::vector<std::uint8_t> content() const;

  // Parses the children of a constructed element. False when it is primitive, its content is not
  // exactly a run of well-formed elements, or it lies too deep. Opening twice is harmless.
  bool open();
  bool isOpen() const { return open_; }
  std::size_t childCount() const { return children_.size(); }
  // Child `i` of an opened element; null when there is none.
  DerSplicer* child(std::size_t i);
  const DerSplicer* child(std::size_t i) const;

  // Adds a child at the end or at position `at` (clamped to the end) of an opened element, and
  // marks it changed. False when the element is not open.
  bool append(DerSplicer element);
  bool insert(std::size_t at, DerSplicer element);

  // The whole element: its original bytes when nothing below changed, otherwise a new header with
  // the recomputed length followed by the children.
  std::vector<std::uint8_t> encode() const;
  void encodeTo(std::vector<std::uint8_t>& out) const;

  // A DER header: the tag and the minimal length octets for `contentLength`.
  static std::vector<std::uint8_t> header(std::uint8_t tag, std::size_t contentLength);

 private:
  DerSplicer() = default;
  bool changed() const;
  std::size_t encodedContentLength() const;

  std::uint8_t tag_ = 0;
  std::vector<std::uint8_t> raw_;  // the original element, header included
  std::size_t headerLength_ = 0;
  int depth_ = 0;
  bool open_ = false;
  bool changed_ = false;
  std::vector<DerSplicer> children_;
};

}  // namespace qz::crypt
