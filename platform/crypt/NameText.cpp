/*
 * Renders an X.509 name as text by walking its entries in order: keyOf() gives each attribute's
 * key, a short key from the table or "OID." plus the dotted identifier, or the bare dotted
 * identifier; valueOf() turns the value into UTF-8 and then Windows-1252, quoting it when needed
 * or falling back to '#' and the DER hex. Entries with the same RDN set index are joined by " + ",
 * others by ", ". decodeName() reads DER into a name and requires the whole input to be consumed.
 */
#include "platform/crypt/NameText.h"

#include <array>
#include <climits>
#include <vector>

#include <openssl/err.h>

#include "platform/crypt/HexDigits.h"
#include "platform/text/CodePage.h"

namespace qz::crypt {
namespace {

struct ShortKey {
  int nid;
  const char* key;
};

// Short keys of the subject form. The first seven are the components the component recognises.
constexpr std::array<ShortKey, 17> kShortKeys = {{
    {NID_commonName, "CN"},
    {NID_organizationalUnitName, "OU"},
    {NID_organizationName, "O"},
    {NID_localityName, "L"},
    {NID_stateOrProvinceName, "S"},
    {NID_countryName, "C"},
    {NID_pkcs9_emailAddress, "E"},
    {NID_streetAddress, "STREET"},
    {NID_title, "T"},
    {NID_givenName, "G"},
    {NID_initials, "I"},
    {NID_surname, "SN"},
    {NID_domainComponent, "DC"},
    {NID_serialNumber, "SERIALNUMBER"},
    {NID_postalCode, "PostalCode"},
    {NID_description, "Description"},
    {NID_dnQualifier, "dnQualifier"},
}};

// OBJ_obj2txt reports the full length it needs even when the buffer is smaller, so 128 chars cover
// most identifiers and a longer one is formatted again into a buffer of that size plus the
// terminator; the final argument 1 always gives the numeric form.
std::optional<std::string> dottedOid(const ASN1_OBJECT* obj) {
  if (obj == nullptr) return std::nullopt;
  std::array<char, 128> small{};
  const int needed = OBJ_obj2txt(small.data(), static_cast<int>(small.size()), obj, 1);
  if (needed <= 0) return std::nullopt;
  if (static_cast<std::size_t>(needed) < small.size()) return std::string(small.data(), static_cast<std::size_t>(needed));
  // needed + 1 must still fit in the int size passed to the second call.
  if (needed == INT_MAX) return std::nullopt;
  std::vector<char> big(static_cast<std::size_t>(needed) + 1);
  const int again = OBJ_obj2txt(big.data(), static_cast<int>(big.size()), obj, 1);
  // The second call must report the same length, or the result is dropped.
  if (again != needed) return std::nullopt;
  return std::string(big.data(), static_cast<std::size_t>(again));
}

std::optional<std::string> keyOf(const ASN1_OBJECT* obj, NameForm form) {
  // In the short-key form an attribute without a table entry, or without a NID, is written as
  // "OID." followed by its dotted identifier.
  if (form == NameForm::ShortKeys) {
    const int nid = OBJ_obj2nid(obj);
    if (nid != NID_undef) {
      for (const auto& k : kShortKeys) {
        if (k.nid == nid) return std::string(k.key);
      }
    }
    auto oid = dottedOid(obj);
    if (!oid) return std::nullopt;
    return "OID." + *oid;
  }
  return dottedOid(obj);
}

// '#' + hex of the value's DER encoding.
std::optional<std::string> derForm(const ASN1_STRING* value) {
  unsigned char* der = nullptr;
  // i2d with a pointer to null allocates the output; the handle frees it on every path.
  const int length = i2d_ASN1_PRINTABLE(value, &der);
  OpenSslMemPtr<unsigned char> owned(der);
  if (length <= 0 || der == nullptr) return std::nullopt;
  return "#" + hexUpper(der, static_cast<std::size_t>(length));
}

bool needsQuotes(const std::string& v) {
  if (v.empty()) return true;
  if (v.front() == ' ' || v.back() == ' ') return true;
  for (const char c : v) {
    switch (c) {
      case ',': case '+': case '=': case '"': case '<': case '>': case '#': case ';': case '\r': case '\n':
        return true;
      default:
        break;
    }
  }
  return false;
}

std::string quoted(const std::string& v) {
  std::string out;
  out.reserve(v.size() + 2);
  out += '"';
  for (const char c : v) {
    // Each inner quote is doubled, e.g. a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::optional<std::string> valueOf(const ASN1_STRING* value) {
  if (value == nullptr) return std::nullopt;
  unsigned char* utf8 = nullptr;
  // A value that is no text fails the conversion; that failure is expected and not kept on the
  // thread's error queue.
  ERR_set_mark();
  const int length = ASN1_STRING_to_UTF8(&utf8, value);
  ERR_pop_to_mark();
  OpenSslMemPtr<unsigned char> owned(utf8);
  // A negative length means the value is not text; a positive length with no buffer is handled the
  // same way.
  if (length < 0 || (length > 0 && utf8 == nullptr)) return derForm(value);
  const std::string_view text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  // A NUL inside a value would cut the text short wherever it is read as a C string.
  if (text.find('\0') != std::string_view::npos) return derForm(value);
  // Quoting is decided on the converted text, not on the UTF-8.
  std::string ansi = qz::text::utf8ToAnsi(text);
  return needsQuotes(ansi) ? quoted(ansi) : ansi;
}

}  // namespace

std::optional<std::string> nameToText(const X509_NAME* name, NameForm form) {
  if (name == nullptr) return std::nullopt;
  std::string out;
  const int count = X509_NAME_entry_count(name);
  // X509_NAME_ENTRY_set gives the index of an entry's RDN; neighbours with equal indexes form a
  // multi-valued RDN, e.g. sets 0, 1, 1 give "A, B + C". Starting at -1 matches no real set.
  int previousSet = -1;
  for (int i = 0; i < count; ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
    if (entry == nullptr) return std::nullopt;
    const int set = X509_NAME_ENTRY_set(entry);
    if (i > 0) out += (set == previousSet) ? " + " : ", ";
    previousSet = set;
    auto key = keyOf(X509_NAME_ENTRY_get_object(entry), form);
    auto value = valueOf(X509_NAME_ENTRY_get_data(entry));
    // One attribute that cannot be rendered makes the whole name fail instead of being skipped.
    if (!key || !value) return std::nullopt;
    out += *key;
    out += '=';
    out += *value;
  }
  return out;
}

X509NamePtr decodeName(const std::uint8_t* der, std::size_t length) {
  // The length is passed to OpenSSL as a long, so larger inputs are refused up front.
  if (der == nullptr || length == 0 || length > static_cast<std::size_t>(LONG_MAX)) return nullptr;
  const unsigned char* p = der;
  // Decoding errors are taken off the thread's error queue; the null result alone reports them.
  ERR_set_mark();
  X509NamePtr name(d2i_X509_NAME(nullptr, &p, static_cast<long>(length)));
  ERR_pop_to_mark();
  if (!name) return nullptr;
  // d2i advances p past what it read; anything left over means the bytes are not exactly one Name,
  // and the handle frees the decoded name.
  if (static_cast<std::size_t>(p - der) != length) return nullptr;
  return name;
}

}  // namespace qz::crypt
