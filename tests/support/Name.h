#pragma once
// X.500 distinguished names for the test PKI, written exactly as listed: RDNs in the order given,
// the attributes of a multi-valued RDN in the order given (not DER-sorted), each value with the
// string type chosen by the caller and its bytes taken as they are.
#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/PkiCommon.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace qz::testpki {

struct NameAttribute {
  std::string type;     // OpenSSL short name ("CN", "OU", "emailAddress"; also "E" and "S") or dotted OID
  std::string value;    // bytes of the value, as they are (UTF-8 for Bmp)
  StrType stringType = StrType::Default;
  bool joinPrevious = false;  // true: same RDN as the attribute before (multi-valued RDN)
};

class Name {
 public:
  Name() = default;
  Name(std::initializer_list<NameAttribute> attributes);

  // Appends a new RDN with one attribute.
  Name& add(std::string type, std::string value, StrType stringType = StrType::Default);
  // Adds an attribute to the last RDN (a multi-valued RDN such as CN=Vaz + OU=X).
  Name& join(std::string type, std::string value, StrType stringType = StrType::Default);

  bool empty() const { return attributes_.empty(); }
  const std::vector<NameAttribute>& attributes() const { return attributes_; }

  // The Name DER, and the same as an OpenSSL name (which keeps these exact bytes).
  Bytes der() const;
  crypt::X509NamePtr toX509Name() const;

 private:
  std::vector<NameAttribute> attributes_;
};

// DER of an OpenSSL name as it stands (a name decoded from a certificate keeps its original bytes).
Bytes nameDer(const X509_NAME* name);

}  // namespace qz::testpki
