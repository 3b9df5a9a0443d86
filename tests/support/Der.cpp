/*
 * Builds DER elements as byte vectors. Every writer ends in tlv, which adds the tag and a minimal
 * definite length, while seq, set and the tag helpers wrap parts that are already encoded.
 * Integers get minimal two's complement content from integerBytes, times are broken down in UTC by
 * brokenDown, and contentOf undoes one tlv. Apart from oid and dotted, which ask OpenSSL to
 * resolve identifiers, nothing here checks that the content it wraps is valid.
 */
#include "tests/support/Der.h"

#include "platform/crypt/OpenSslHandles.h"

#include <openssl/objects.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace qz::testpki::der {

namespace {

std::tm brokenDown(Instant t) {
  const std::time_t tt = static_cast<std::time_t>(unixSeconds(t));
  std::tm tm{};
  // A null result means the instant cannot be broken down into a calendar date.
  if (::gmtime_r(&tt, &tm) == nullptr) throw PkiError("der: instant out of range");
  return tm;
}

}  // namespace

Bytes tlv(unsigned char tag, const Bytes& content) {
  Bytes out;
  out.reserve(content.size() + 6);
  out.push_back(tag);
  const std::size_t len = content.size();
  // Short form below 128. Otherwise the long form is used: 0x80 ORed with the count of length
  // bytes, then the length big-endian, e.g. 300 bytes give 82 01 2C.
  if (len < 0x80) {
    out.push_back(static_cast<unsigned char>(len));
  } else {
    Bytes lenBytes;
    for (std::size_t v = len; v != 0; v >>= 8) lenBytes.insert(lenBytes.begin(), static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(0x80 | lenBytes.size()));
    out.insert(out.end(), lenBytes.begin(), lenBytes.end());
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

Bytes cat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes seq(const std::vector<Bytes>& parts) { return tlv(kSequence, cat(parts)); }

Bytes set(const std::vector<Bytes>& parts) { return tlv(kSet, cat(parts)); }

Bytes setSorted(std::vector<Bytes> parts) {
  // Compares whole encodings byte by byte; when one is a prefix of the other, the shorter sorts
  // first.
  std::sort(parts.begin(), parts.end(), [](const Bytes& a, const Bytes& b) {
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c < 0;
    return a.size() < b.size();
  });
  return set(parts);
}

Bytes oid(std::string_view dottedOrName) {
  const std::string text(dottedOrName);
  // With 0 as the second argument, OpenSSL accepts a registered name or dotted text. The i2d
  // output below is the whole element, tag 06 included.
  crypt::Asn1ObjectPtr obj(OBJ_txt2obj(text.c_str(), 0));
  if (!obj) throwOpenSsl("der::oid: unknown object identifier '" + text + "'");
  const int len = i2d_ASN1_OBJECT(obj.get(), nullptr);
  if (len <= 0) throwOpenSsl("der::oid: i2d_ASN1_OBJECT");
  Bytes out(static_cast<std::size_t>(len));
  unsigned char* p = out.data();
  i2d_ASN1_OBJECT(obj.get(), &p);
  return out;
}

std::string dotted(std::string_view dottedOrName) {
  const std::string text(dottedOrName);
  crypt::Asn1ObjectPtr obj(OBJ_txt2obj(text.c_str(), 0));
  if (!obj) throwOpenSsl("der::dotted: unknown object identifier '" + text + "'");
  char buf[256];
  // The final 1 forces numeric form. A return of the buffer size or more means the text was cut
  // off.
  const int n = OBJ_obj2txt(buf, sizeof buf, obj.get(), 1);
  if (n <= 0 || n >= static_cast<int>(sizeof buf)) throw PkiError("der::dotted: identifier too long");
  return std::string(buf, static_cast<std::size_t>(n));
}

Bytes integerBytes(std::int64_t value) {
  Bytes out;
  auto v = static_cast<std::uint64_t>(value);
  // All eight bytes are written big-endian and then trimmed: 128 ends as 00 80, -1 as FF, -129 as
  // FF 7F.
  for (int i = 0; i < 8; ++i) {
    out.insert(out.begin(), static_cast<unsigned char>(v & 0xFF));
    v >>= 8;
  }
  // Drop redundant leading bytes while the sign bit of the next byte agrees.
  while (out.size() > 1 && ((out[0] == 0x00 && (out[1] & 0x80) == 0) || (out[0] == 0xFF && (out[1] & 0x80) != 0)))
    out.erase(out.begin());
  return out;
}

Bytes integer(std::int64_t value) { return tlv(kInteger, integerBytes(value)); }

Bytes unsignedInteger(const Bytes& magnitude) {
  Bytes content(magnitude);
  while (content.size() > 1 && content[0] == 0 && (content[1] & 0x80) == 0) content.erase(content.begin());
  // Leading zeros were dropped only while the next byte stays below 0x80, so 00 00 80 keeps 00 80.
  // An empty magnitude encodes as 02 01 00.
  if (content.empty()) content.push_back(0);
  // A set high bit would read as negative, so FF becomes 00 FF.
  if ((content[0] & 0x80) != 0) content.insert(content.begin(), 0);
  return tlv(kInteger, content);
}

Bytes integerContent(const Bytes& content) { return tlv(kInteger, content); }

Bytes enumerated(std::int64_t value) { return tlv(kEnumerated, integerBytes(value)); }

Bytes boolean(bool value) { return tlv(kBoolean, Bytes{static_cast<unsigned char>(value ? 0xFF : 0x00)}); }

Bytes null() { return tlv(kNull, {}); }

Bytes octetString(const Bytes& content) { return tlv(kOctetString, content); }

Bytes bitString(const Bytes& bits, int unusedBits) {
  Bytes content;
  content.push_back(static_cast<unsigned char>(unusedBits));
  content.insert(content.end(), bits.begin(), bits.end());
  return tlv(kBitString, content);
}

Bytes string(StrType type, std::string_view value) {
  // The StrType value itself is written as the tag byte, so its values must be the universal tag
  // numbers.
  if (type == StrType::Default) type = StrType::Utf8;
  Bytes content;
  if (type == StrType::Bmp) {
    // UTF-8 to UTF-16BE; a malformed sequence is taken byte by byte.
    for (std::size_t i = 0; i < value.size();) {
      const auto c = static_cast<unsigned char>(value[i]);
      std::uint32_t cp = c;
      std::size_t n = 1;
      const std::size_t remaining = value.size() - i;
      // Continuation bytes are not checked. A byte below 0xC0, or a lead byte without enough bytes
      // after it, becomes a code point by itself, so a lone trailing C3 gives 00 C3.
      if (c >= 0xF0 && remaining >= 4) {
        cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(value[i + 1]) & 0x3Fu) << 12) |
             ((static_cast<unsigned char>(value[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(value[i + 3]) & 0x3Fu);
        n = 4;
      } else if (c >= 0xE0 && remaining >= 3) {
        cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(value[i + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(value[i + 2]) & 0x3Fu);
        n = 3;
      } else if (c >= 0xC0 && remaining >= 2) {
        cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(value[i + 1]) & 0x3Fu);
        n = 2;
      }
      i += n;
      auto put = [&content](std::uint32_t unit) {
        content.push_back(static_cast<unsigned char>(unit >> 8));
        content.push_back(static_cast<unsigned char>(unit & 0xFF));
      };
      // Above the basic plane a surrogate pair is written, e.g. U+1F600 becomes D83D DE00.
      if (cp >= 0x10000) {
        cp -= 0x10000;
        put(0xD800 + (cp >> 10));
        put(0xDC00 + (cp & 0x3FF));
      } else {
        put(cp);
      }
    }
  } else {
    content.assign(value.begin(), value.end());
  }
  return tlv(static_cast<unsigned char>(type), content);
}

Bytes utcTime(Instant t) {
  const std::tm tm = brokenDown(t);
  const int year = tm.tm_year + 1900;
  // UTCTime has a two-digit year, so only 1950 to 2049 can be written; 2009 becomes 09.
  if (year < 1950 || year > 2049) throw PkiError("der::utcTime: year outside 1950-2049");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d%02dZ", year % 100, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  return tlv(kUtcTime, bytesOf(buf));
}

Bytes generalizedTime(Instant t, std::string_view fraction) {
  const std::tm tm = brokenDown(t);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec);
  std::string text(buf);
  // The fraction is appended as given, without checking its digits.
  if (!fraction.empty()) {
    text += '.';
    text += fraction;
  }
  text += 'Z';
  return tlv(kGeneralizedTime, bytesOf(text));
}

Bytes time(Instant t, TimeForm form) {
  if (form == TimeForm::Auto) {
    const int year = brokenDown(t).tm_year + 1900;
    // Auto uses the same range as utcTime, so 2049 stays UTCTime and 2050 becomes GeneralizedTime.
    form = (year >= 1950 && year <= 2049) ? TimeForm::UtcTime : TimeForm::GeneralizedTime;
  }
  return form == TimeForm::UtcTime ? utcTime(t) : generalizedTime(t);
}

// Only n from 0 to 30 fits in the single tag byte.
Bytes explicitTag(int n, const Bytes& inner) { return tlv(static_cast<unsigned char>(0xA0 | n), inner); }

Bytes implicitTag(int n, const Bytes& content, bool constructed) {
  return tlv(static_cast<unsigned char>((constructed ? 0xA0 : 0x80) | n), content);
}

Bytes algorithm(std::string_view algOid, bool nullParams) {
  return nullParams ? seq({oid(algOid), null()}) : seq({oid(algOid)});
}

Bytes contentOf(const Bytes& element) {
  if (element.size() < 2) throw PkiError("der::contentOf: too short");
  std::size_t pos = 1;
  std::size_t len = element[pos++];
  // The tag is not checked. Long lengths of up to four bytes are accepted, including non-minimal
  // ones.
  if (len & 0x80) {
    const std::size_t n = len & 0x7F;
    if (n == 0 || n > 4 || pos + n > element.size()) throw PkiError("der::contentOf: bad length");
    len = 0;
    for (std::size_t i = 0; i < n; ++i) len = (len << 8) | element[pos++];
  }
  // The length must reach exactly to the end, e.g. 04 03 AA BB CC gives AA BB CC.
  if (pos + len != element.size()) throw PkiError("der::contentOf: not exactly one element");
  return Bytes(element.begin() + static_cast<std::ptrdiff_t>(pos), element.end());
}

}  // namespace qz::testpki::der
