/*
 * Implements the splicer: parse() checks that the input is exactly one element and keeps its
 * bytes, and open() cuts a constructed element's content into children, each holding a copy of its
 * own bytes. insert() and append() add children and set the changed flag. encode() walks the tree,
 * copying the stored bytes of any subtree where changed() finds no flag and writing a fresh
 * header, with a length from encodedContentLength(), everywhere else. Children can only be added
 * after open() has succeeded, so a changed element always holds its full child list.
 */
#include "platform/crypt/DerSplicer.h"

#include <utility>

namespace qz::crypt {
namespace {

// Result of readHeader: the identifier octet and the sizes of header and content, which together
// give the element's full length.
struct Header {
  std::uint8_t tag = 0;
  std::size_t headerLength = 0;
  std::size_t contentLength = 0;
};

// Reads the header at `at` of an element that must end by `end`.
std::optional<Header> readHeader(std::span<const std::uint8_t> der, std::size_t at, std::size_t end) {
  // Needs at least a tag octet and a length octet before `end`; an `end` past the buffer is
  // refused, so no later read leaves `der`.
  if (end > der.size() || at >= end || end - at < 2) return std::nullopt;
  Header h;
  h.tag = der[at];
  if ((h.tag & 0x1F) == 0x1F) return std::nullopt;  // high tag numbers are not used by these messages
  const std::uint8_t first = der[at + 1];
  std::size_t pos = at + 2;
  // Short form: one octet below 0x80 is the length itself, e.g. 0x05 gives five content octets.
  if (first < 0x80) {
    h.contentLength = first;
  } else {
    // Long form: the low seven bits count the big-endian length octets that follow, e.g. 0x82 0x01
    // 0x00 gives 256.
    const std::size_t octets = first & 0x7F;
    if (octets == 0 || octets > 4) return std::nullopt;  // indefinite, or absurdly long
    if (end - pos < octets) return std::nullopt;
    std::size_t length = 0;
    for (std::size_t i = 0; i < octets; ++i) length = (length << 8) | der[pos + i];
    pos += octets;
    h.contentLength = length;
  }
  h.headerLength = pos - at;
  // The content must fit before `end`; this is how a child running past its parent is caught.
  if (end - pos < h.contentLength) return std::nullopt;
  return h;
}

}  // namespace

std::optional<DerSplicer> DerSplicer::parse(std::span<const std::uint8_t> der) {
  const auto h = readHeader(der, 0, der.size());
  if (!h || h->headerLength + h->contentLength != der.size()) return std::nullopt;
  DerSplicer e;
  e.tag_ = h->tag;
  e.raw_.assign(der.begin(), der.end());
  e.headerLength_ = h->headerLength;
  return e;
}

DerSplicer DerSplicer::make(std::uint8_t tag, std::span<const std::uint8_t> content) {
  DerSplicer e;
  e.tag_ = tag;
  // header() picks the minimal length form, so headerLength_ is whatever size it produced; the new
  // element is not marked changed, so encode() returns these bytes as they are.
  e.raw_ = header(tag, content.size());
  e.headerLength_ = e.raw_.size();
  e.raw_.insert(e.raw_.end(), content.begin(), content.end());
  return e;
}

std::vector<std::uint8_t> DerSplicer::header(std::uint8_t tag, std::size_t contentLength) {
  std::vector<std::uint8_t> out{tag};
  if (contentLength < 0x80) {
    out.push_back(static_cast<std::uint8_t>(contentLength));
    return out;
  }
  std::uint8_t octets[sizeof(std::size_t)];
  std::size_t count = 0;
  for (std::size_t n = contentLength; n != 0; n >>= 8) octets[count++] = static_cast<std::uint8_t>(n & 0xFF);
  out.push_back(static_cast<std::uint8_t>(0x80 | count));
  while (count > 0) out.push_back(octets[--count]);
  return out;
}

bool DerSplicer::open() {
  if (open_) return true;
  // Each child takes its parent's depth plus one, counted from the parsed root, so opening stops
  // once kMaxDepth levels are reached.
  if (!isConstructed() || depth_ >= kMaxDepth) return false;
  std::vector<DerSplicer> children;
  const std::span<const std::uint8_t> all(raw_);
  std::size_t at = headerLength_;
  // Children are read one after another until the content is used up; each is bounded by
  // raw_.size(), so the last must end exactly at the parent's end. An empty content gives no
  // children and still opens.
  while (at < raw_.size()) {
    const auto h = readHeader(all, at, raw_.size());
    if (!h) return false;
    const std::size_t length = h->headerLength + h->contentLength;
    DerSplicer c;
    c.tag_ = h->tag;
    c.raw_.assign(raw_.begin() + static_cast<std::ptrdiff_t>(at), raw_.begin() + static_cast<std::ptrdiff_t>(at + length));
    c.headerLength_ = h->headerLength;
    c.depth_ = depth_ + 1;
    children.push_back(std::move(c));
    at += length;
  }
  // Children are committed only after all of them parsed, so a failure leaves the element unopened
  // with no partial list.
  children_ = std::move(children);
  open_ = true;
  return true;
}

DerSplicer* DerSplicer::child(std::size_t i) { return i < children_.size() ? &children_[i] : nullptr; }
const DerSplicer* DerSplicer::child(std::size_t i) const { return i < children_.size() ? &children_[i] : nullptr; }

bool DerSplicer::append(DerSplicer element) { return insert(children_.size(), std::move(element)); }

bool DerSplicer::insert(std::size_t at, DerSplicer element) {
  if (!open_) return false;
  if (at > children_.size()) at = children_.size();
  // The inserted element takes the depth below this one, so opening it later counts its nesting
  // from here.
  element.depth_ = depth_ + 1;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(element));
  changed_ = true;
  return true;
}

// Recursive: a flag set anywhere below makes every ancestor re-encode its header, since its length
// may have changed.
bool DerSplicer::changed() const {
  if (changed_) return true;
  for (const auto& c : children_) {
    if (c.changed()) return true;
  }
  return false;
}

std::size_t DerSplicer::encodedContentLength() const {
  // Unchanged subtree: the stored content length is reused without visiting the children.
  if (!changed()) return raw_.size() - headerLength_;
  std::size_t total = 0;
  for (const auto& c : children_) {
    const std::size_t inner = c.encodedContentLength();
    // Each child adds its header plus its content; e.g. a child with 200 content octets adds 3
    // header octets (tag, 0x81, 0xC8), 203 in all.
    total += header(c.tag_, inner).size() + inner;
  }
  return total;
}

std::vector<std::uint8_t> DerSplicer::content() const {
  const std::vector<std::uint8_t> whole = encode();
  const std::size_t length = encodedContentLength();
  // The content is the tail of the full encoding, found by counting its length back from the end.
  return {whole.end() - static_cast<std::ptrdiff_t>(length), whole.end()};
}

void DerSplicer::encodeTo(std::vector<std::uint8_t>& out) const {
  if (!changed()) {
    out.insert(out.end(), raw_.begin(), raw_.end());
    return;
  }
  // Only this header is rebuilt; each child then writes itself, copying its own bytes when
  // unchanged.
  const auto h = header(tag_, encodedContentLength());
  out.insert(out.end(), h.begin(), h.end());
  for (const auto& c : children_) c.encodeTo(out);
}

std::vector<std::uint8_t> DerSplicer::encode() const {
  std::vector<std::uint8_t> out;
  encodeTo(out);
  return out;
}

}  // namespace qz::crypt
