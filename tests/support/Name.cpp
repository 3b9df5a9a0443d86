/*
 * Turns an attribute list into Name DER: der walks the list once, closing the current RDN SET
 * whenever an attribute does not join the previous one, and resolves each type's OID and default
 * string type on the way.
 */
#include "tests/support/Name.h"

#include "tests/support/Asn1Values.h"
#include "tests/support/Der.h"

namespace qz::testpki {

namespace {

// Only "E" and "S" are mapped here; every other type goes to der::dotted.
std::string resolveType(const std::string& type) {
  if (type == "E") return "1.2.840.113549.1.9.1";
  if (type == "S") return "2.5.4.8";
  return der::dotted(type);
}

StrType defaultStringType(const std::string& dottedType) {
  if (dottedType == "2.5.4.6" || dottedType == "2.5.4.5" || dottedType == "2.5.4.46") return StrType::Printable;
  if (dottedType == "1.2.840.113549.1.9.1" || dottedType == "0.9.2342.19200300.100.1.25") return StrType::Ia5;
  return StrType::Utf8;
}

}  // namespace

Name::Name(std::initializer_list<NameAttribute> attributes) : attributes_(attributes) {}

Name& Name::add(std::string type, std::string value, StrType stringType) {
  attributes_.push_back({std::move(type), std::move(value), stringType, false});
  return *this;
}

Name& Name::join(std::string type, std::string value, StrType stringType) {
  // joinPrevious is forced false on an empty name, so join on a fresh Name starts the first RDN.
  attributes_.push_back({std::move(type), std::move(value), stringType, !attributes_.empty()});
  return *this;
}

Bytes Name::der() const {
  std::vector<Bytes> rdns;
  std::vector<Bytes> current;
  for (const auto& a : attributes_) {
    // Example: add CN, join OU, add O gives SET{CN, OU} then SET{O}; a first attribute marked
    // joinPrevious still opens the first SET because current is empty.
    if (!a.joinPrevious && !current.empty()) {
      rdns.push_back(der::set(current));
      current.clear();
    }
    const std::string type = resolveType(a.type);
    // Chosen after the type is resolved, so "E" and its dotted OID get the same default.
    const StrType st = a.stringType == StrType::Default ? defaultStringType(type) : a.stringType;
    current.push_back(der::seq({der::oid(type), der::string(st, a.value)}));
  }
  if (!current.empty()) rdns.push_back(der::set(current));
  return der::seq(rdns);
}

crypt::X509NamePtr Name::toX509Name() const { return qz::testpki::toX509Name(der()); }

Bytes nameDer(const X509_NAME* name) {
  const unsigned char* enc = nullptr;
  size_t len = 0;
  if (name == nullptr || X509_NAME_get0_der(const_cast<X509_NAME*>(name), &enc, &len) != 1)
    throwOpenSsl("X509_NAME_get0_der");
  // The name's own cached encoding is copied out here.
  return Bytes(enc, enc + len);
}

}  // namespace qz::testpki
