#pragma once
// GeneralName values for alternative names, distribution points, access descriptions and the
// timestamp authority's name, including the ICP-Brasil otherName entries with caller-chosen bytes.
#include "tests/support/Name.h"
#include "tests/support/PkiCommon.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::testpki {

class GeneralName {
 public:
  // rfc822Name [1], dNSName [2], uniformResourceIdentifier [6], directoryName [4], iPAddress [7].
  static GeneralName email(std::string_view address);
  static GeneralName dns(std::string_view host);
  static GeneralName uri(std::string_view uri);
  static GeneralName directory(const Name& name);
  static GeneralName ip(const Bytes& address);
  // otherName [0] { type-id, [0] EXPLICIT value } whose value is one element of the universal tag
  // `inner` (OCTET STRING by default) holding `content` exactly.
  static GeneralName otherName(std::string_view typeOid, const Bytes& content, StrType inner = StrType::Octet);
  static GeneralName otherName(std::string_view typeOid, std::string_view content, StrType inner = StrType::Octet);
  // otherName whose [0] EXPLICIT wrapper holds `explicitContent` as it is: any bytes, malformed ones
  // included (for example an inner length byte larger than the bytes that follow).
  static GeneralName otherNameRaw(std::string_view typeOid, const Bytes& explicitContent);
  // A complete GeneralName encoding supplied by the caller.
  static GeneralName raw(const Bytes& der);

  const Bytes& der() const { return der_; }

 private:
  explicit GeneralName(Bytes der) : der_(std::move(der)) {}
  Bytes der_;
};

// GeneralNames ::= SEQUENCE OF GeneralName, in the order given.
Bytes generalNamesDer(const std::vector<GeneralName>& names);

}  // namespace qz::testpki
