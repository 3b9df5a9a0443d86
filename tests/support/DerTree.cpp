/*
 * Parses one DER element into a tree in which each node keeps its tag, its children or primitive
 * content, and the exact bytes it was read from. Nodes built or edited through primitive,
 * constructed or setContent are flagged as changed. encode re-encodes only those nodes and their
 * ancestors, and returns every untouched subtree byte for byte as parsed.
 */
#include "tests/support/DerTree.h"

#include "tests/support/Der.h"

namespace qz::testpki {

namespace {
// Bounds recursion so that deeply nested input throws instead of exhausting the stack.
constexpr int kMaxDepth = 64;
}

DerTree DerTree::parse(const Bytes& der) {
  std::size_t pos = 0;
  DerTree t = parseAt(der, pos, der.size(), 0);
  if (pos != der.size()) throw PkiError("DerTree: trailing bytes after the element");
  return t;
}

DerTree DerTree::parseAt(const Bytes& der, std::size_t& pos, std::size_t end, int depth) {
  if (depth > kMaxDepth) throw PkiError("DerTree: nesting too deep");
  const std::size_t start = pos;
  // Sizes are checked as end minus pos, which cannot wrap because pos never passes end.
  if (end - pos < 2) throw PkiError("DerTree: truncated header");
  DerTree t;
  t.tag_ = der[pos++];
  if ((t.tag_ & 0x1F) == 0x1F) throw PkiError("DerTree: multi-byte tags are not supported");
  std::size_t len = der[pos++];
  if (len == 0x80) throw PkiError("DerTree: indefinite length");
  if (len & 0x80) {
    const std::size_t n = len & 0x7F;
    if (n > 4 || end - pos < n) throw PkiError("DerTree: bad length");
    len = 0;
    for (std::size_t i = 0; i < n; ++i) len = (len << 8) | der[pos++];
  }
  if (end - pos < len) throw PkiError("DerTree: content runs past its container");
  const std::size_t contentEnd = pos + len;
  // Children are parsed against contentEnd, so a child that runs past its parent throws.
  if (t.isConstructed()) {
    while (pos < contentEnd) t.children_.push_back(parseAt(der, pos, contentEnd, depth + 1));
  } else {
    t.content_.assign(der.begin() + static_cast<std::ptrdiff_t>(pos), der.begin() + static_cast<std::ptrdiff_t>(contentEnd));
    pos = contentEnd;
  }
  // raw_ spans header and content, keeping any non-minimal length form the input used.
  t.raw_.assign(der.begin() + static_cast<std::ptrdiff_t>(start), der.begin() + static_cast<std::ptrdiff_t>(contentEnd));
  return t;
}

DerTree DerTree::primitive(unsigned char tag, Bytes content) {
  DerTree t;
  t.tag_ = tag;
  t.content_ = std::move(content);
  t.changed_ = true;
  return t;
}

DerTree DerTree::constructed(unsigned char tag, std::vector<DerTree> children) {
  DerTree t;
  // The constructed bit is forced, so 0x10 gives the SEQUENCE tag 0x30.
  t.tag_ = static_cast<unsigned char>(tag | 0x20);
  t.children_ = std::move(children);
  t.changed_ = true;
  return t;
}

void DerTree::setContent(Bytes content) {
  // For a constructed node, encode ignores content_ and writes the children instead.
  content_ = std::move(content);
  changed_ = true;
}

DerTree& DerTree::at(std::size_t i) {
  if (i >= children_.size()) throw PkiError("DerTree: no child at that index");
  return children_[i];
}

const DerTree& DerTree::at(std::size_t i) const {
  if (i >= children_.size()) throw PkiError("DerTree: no child at that index");
  return children_[i];
}

bool DerTree::changedBelow() const {
  if (changed_) return true;
  for (const auto& c : children_)
    if (c.changedBelow()) return true;
  return false;
}

Bytes DerTree::encode() const {
  // Any change below forces re-encoding with minimal lengths; otherwise the original bytes come
  // back unchanged.
  if (!changedBelow()) return raw_;
  if (!isConstructed()) return der::tlv(tag_, content_);
  Bytes content;
  for (const auto& c : children_) {
    const Bytes part = c.encode();
    content.insert(content.end(), part.begin(), part.end());
  }
  return der::tlv(tag_, content);
}

}  // namespace qz::testpki
