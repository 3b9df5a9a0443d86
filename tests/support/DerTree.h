#pragma once
// A DER element parsed into a tree that can be edited and written back: elements that were not
// touched are written with their original bytes, so signed parts stay byte for byte as they were.
// Used to put the parts of a CMS message in a chosen order after OpenSSL has signed it (OpenSSL
// sorts SET OF on output) and to tamper with messages on purpose.
#include "tests/support/PkiCommon.h"

#include <cstddef>
#include <vector>

namespace qz::testpki {

class DerTree {
 public:
  // Parses exactly one definite-length element (throws PkiError on anything malformed or trailing).
  static DerTree parse(const Bytes& der);
  // A new element: primitive with `content`, or constructed from `children`.
  static DerTree primitive(unsigned char tag, Bytes content);
  static DerTree constructed(unsigned char tag, std::vector<DerTree> children);

  unsigned char tag() const { return tag_; }
  bool isConstructed() const { return (tag_ & 0x20) != 0; }
  // Content octets of a primitive element; replacing them marks the element changed.
  const Bytes& content() const { return content_; }
  void setContent(Bytes content);
  // Children of a constructed element. Call touch() after changing the list through the mutable accessor.
  const std::vector<DerTree>& children() const { return children_; }
  std::vector<DerTree>& mutableChildren() { return children_; }
  void touch() { changed_ = true; }
  // Child `i`, throwing PkiError when there is none.
  DerTree& at(std::size_t i);
  const DerTree& at(std::size_t i) const;
  // Writes the element: original bytes where nothing below changed, re-encoded otherwise.
  Bytes encode() const;

 private:
  static DerTree parseAt(const Bytes& der, std::size_t& pos, std::size_t end, int depth);
  bool changedBelow() const;

  unsigned char tag_ = 0;
  Bytes raw_;
  Bytes content_;
  std::vector<DerTree> children_;
  bool changed_ = false;
};

}  // namespace qz::testpki
