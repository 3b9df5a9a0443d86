/*
 * Implements the shared helpers: OpenSSL error reporting, digest lookup, instants, and hex,
 * base64, digest and UTF-16 conversions. Failures become PkiError, through throwOpenSsl when
 * OpenSSL reported them, so that its error queue ends up in the message.
 */
#include "tests/support/PkiCommon.h"

#include <openssl/err.h>

#include <ctime>

namespace qz::testpki {

void throwOpenSsl(const std::string& what) {
  std::string message = what;
  unsigned long code = 0;
  // Draining the whole queue reports every entry, as "what | first | second", and leaves it empty
  // for the next call.
  while ((code = ERR_get_error()) != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    message += " | ";
    message += buf;
  }
  throw PkiError(message);
}

// Any value other than Sha1 maps to SHA-256, here and in digestOid.
const EVP_MD* evpDigest(Digest d) { return d == Digest::Sha1 ? EVP_sha1() : EVP_sha256(); }

std::string digestOid(Digest d) { return d == Digest::Sha1 ? "1.3.14.3.2.26" : "2.16.840.1.101.3.4.2.1"; }

Instant utc(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC regardless of TZ, which TestMain sets to a non-UTC zone, and
  // normalizes overflow, so day 32 of month 1 becomes day 1 of month 2.
  const std::time_t t = ::timegm(&tm);
  return std::chrono::system_clock::from_time_t(t);
}

Instant now() {
  // Whole seconds let an instant survive a round trip through second-precision DER times and still
  // compare equal.
  return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

// Negative days move into the past.
Instant daysFromNow(int days) { return now() + std::chrono::hours(24) * days; }

std::int64_t unixSeconds(Instant t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string textOf(const Bytes& data) { return std::string(data.begin(), data.end()); }

std::string toHex(const Bytes& data) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(data.size() * 2);
  for (unsigned char b : data) {
    // High nibble first: 0x3A becomes "3A".
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

Bytes fromHex(std::string_view hex) {
  Bytes out;
  int pending = -1;
  for (char c : hex) {
    int v = 0;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else if (c == ' ' || c == ':' || c == '\n' || c == '\r' || c == '\t') {
      continue;
    } else {
      throw PkiError("fromHex: not a hex digit");
    }
    // pending holds a byte's first digit; separators are skipped even between its two digits, so
    // "0a:FF" and "0 a FF" both give 0A FF.
    if (pending < 0) {
      pending = v;
    } else {
      out.push_back(static_cast<unsigned char>(pending * 16 + v));
      pending = -1;
    }
  }
  if (pending >= 0) throw PkiError("fromHex: odd number of digits");
  return out;
}

std::string toBase64(const Bytes& data, std::size_t lineLength, std::string_view eol) {
  // Room for 4 characters per started 3-byte group plus the NUL EVP_EncodeBlock writes: 5 bytes
  // need 8 characters and a 9-byte buffer.
  std::string flat(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(flat.data()), data.data(),
                                static_cast<int>(data.size()));
  flat.resize(static_cast<std::size_t>(n));
  if (lineLength == 0) return flat;
  std::string out;
  // For example, 8 characters with lineLength 4 give "ABCD", eol, "EFGH".
  for (std::size_t i = 0; i < flat.size(); i += lineLength) {
    if (i != 0) out += eol;
    out += flat.substr(i, lineLength);
  }
  return out;
}

Bytes fromBase64(std::string_view text) {
  std::string clean;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '/' || c == '=';
    if (!ok) throw PkiError("fromBase64: character outside the alphabet");
    clean += c;
  }
  // Checked after whitespace is dropped, so wrapped input passes as long as the characters
  // themselves come in groups of four.
  if (clean.size() % 4 != 0) throw PkiError("fromBase64: length is not a multiple of 4");
  Bytes out(clean.size() / 4 * 3 + 1);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                static_cast<int>(clean.size()));
  if (n < 0) throwOpenSsl("fromBase64");
  std::size_t len = static_cast<std::size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  if (!clean.empty() && clean.back() == '=') --len;
  // With the line above: "QQ==" decodes to 3 bytes and loses 2, leaving 1.
  if (clean.size() >= 2 && clean[clean.size() - 2] == '=') --len;
  out.resize(len);
  return out;
}

Bytes digestOf(Digest d, const Bytes& data) {
  // Sized for the largest digest, then trimmed to 20 bytes for SHA-1 or 32 for SHA-256.
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &len, evpDigest(d), nullptr) != 1) throwOpenSsl("EVP_Digest");
  out.resize(len);
  return out;
}

Bytes sha1Of(const Bytes& data) { return digestOf(Digest::Sha1, data); }

Bytes sha256Of(const Bytes& data) { return digestOf(Digest::Sha256, data); }

Bytes widenToUtf16Le(std::string_view text) {
  Bytes out;
  out.reserve(text.size() * 2);
  // Each byte becomes the unit of the same value, so "AB" gives 41 00 42 00, and a multibyte UTF-8
  // character becomes several units.
  for (char c : text) {
    out.push_back(static_cast<unsigned char>(c));
    out.push_back(0);
  }
  return out;
}

}  // namespace qz::testpki
