#pragma once
// Vocabulary shared by the whole test PKI: byte strings, digests, string and time forms, instants,
// and the small codecs (hex, base64, digests) that tests use to check what the builders produce.
#include <openssl/evp.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qz::testpki {

using Bytes = std::vector<unsigned char>;
using Instant = std::chrono::system_clock::time_point;

// Digest algorithms the builders sign and hash with.
enum class Digest { Sha1, Sha256 };

// ASN.1 string types, valued as their universal tag numbers. Default lets the builder choose:
// PrintableString for C, serialNumber and dnQualifier, IA5String for e-mail and DC, UTF8String otherwise.
enum class StrType : int { Default = 0, Octet = 4, Utf8 = 12, Printable = 19, T61 = 20, Ia5 = 22, Bmp = 30 };

// How an instant is written: as OpenSSL chooses (UTCTime for 1950-2049, else GeneralizedTime) or forced.
enum class TimeForm { Auto, UtcTime, GeneralizedTime };

// Any failure of the test PKI (bad argument, OpenSSL refusal); the message carries OpenSSL's errors.
class PkiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws PkiError with `what` followed by the drained OpenSSL error queue.
[[noreturn]] void throwOpenSsl(const std::string& what);

// The OpenSSL digest of `d`, and its dotted object identifier (1.3.14.3.2.26, 2.16.840.1.101.3.4.2.1).
const EVP_MD* evpDigest(Digest d);
std::string digestOid(Digest d);

// Instants: a UTC calendar time; the current time truncated to whole seconds; now plus whole days.
Instant utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
Instant now();
Instant daysFromNow(int days);
std::int64_t unixSeconds(Instant t);

// Bytes of a text and back, unchanged.
Bytes bytesOf(std::string_view text);
std::string textOf(const Bytes& data);

// Upper-case hex without separators; decoding skips blanks and throws on anything else or an odd count.
std::string toHex(const Bytes& data);
Bytes fromHex(std::string_view hex);

// Standard base64 with "=" padding; lineLength 0 writes one line, otherwise `eol` after each full line
// (no trailing eol). Decoding skips whitespace and throws on other characters outside the alphabet.
std::string toBase64(const Bytes& data, std::size_t lineLength = 0, std::string_view eol = "\n");
Bytes fromBase64(std::string_view text);

// Digests of a byte string.
Bytes digestOf(Digest d, const Bytes& data);
Bytes sha1Of(const Bytes& data);
Bytes sha256Of(const Bytes& data);

// Each byte of an 8-bit text widened to one 16-bit little-endian unit (the form of the system's
// document-name and description attributes).
Bytes widenToUtf16Le(std::string_view text);

}  // namespace qz::testpki
