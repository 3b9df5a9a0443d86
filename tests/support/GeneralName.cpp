/*
 * Builds each GeneralName choice as its complete tagged DER and keeps it in the private
 * constructor, so callers only concatenate der() bytes. Strings go in as their raw bytes under the
 * choice's context tag.
 */
#include "tests/support/GeneralName.h"

#include "tests/support/Der.h"

namespace qz::testpki {

GeneralName GeneralName::email(std::string_view address) { return GeneralName(der::implicitTag(1, bytesOf(address))); }

GeneralName GeneralName::dns(std::string_view host) { return GeneralName(der::implicitTag(2, bytesOf(host))); }

GeneralName GeneralName::uri(std::string_view u) { return GeneralName(der::implicitTag(6, bytesOf(u))); }

GeneralName GeneralName::directory(const Name& name) { return GeneralName(der::explicitTag(4, name.der())); }

GeneralName GeneralName::ip(const Bytes& address) { return GeneralName(der::implicitTag(7, address)); }

GeneralName GeneralName::otherName(std::string_view typeOid, const Bytes& content, StrType inner) {
  // The StrType value is used as the universal tag byte, and Default maps to OCTET STRING. The
  // content is wrapped as given, with no check that it fits the type.
  const auto tag = static_cast<unsigned char>(inner == StrType::Default ? StrType::Octet : inner);
  return otherNameRaw(typeOid, der::tlv(tag, content));
}

GeneralName GeneralName::otherName(std::string_view typeOid, std::string_view content, StrType inner) {
  return otherName(typeOid, bytesOf(content), inner);
}

GeneralName GeneralName::otherNameRaw(std::string_view typeOid, const Bytes& explicitContent) {
  // OtherName ::= SEQUENCE { type-id OID, value [0] EXPLICIT ANY }, tagged [0] IMPLICIT in GeneralName.
  const Bytes body = der::cat({der::oid(typeOid), der::tlv(0xA0, explicitContent)});
  // The implicit [0] replaces the SEQUENCE tag, so body is the OtherName content without a
  // SEQUENCE header of its own.
  return GeneralName(der::implicitTag(0, body, true));
}

GeneralName GeneralName::raw(const Bytes& d) { return GeneralName(d); }

Bytes generalNamesDer(const std::vector<GeneralName>& names) {
  std::vector<Bytes> parts;
  parts.reserve(names.size());
  for (const auto& n : names) parts.push_back(n.der());
  return der::seq(parts);
}

}  // namespace qz::testpki
