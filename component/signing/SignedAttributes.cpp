/*
 * Turns the document name, signing time and description into OpenSSL ASN.1 values once, then
 * attaches them to a CMS signer as signed attributes. Text values are widened byte by byte into
 * 16-bit units.
 */
#include "component/signing/SignedAttributes.h"

#include <ctime>
#include <limits>

namespace qz {
namespace {

crypt::Asn1OctetStringPtr octetString(std::string_view ansi) {
  const auto value = valorAtributoTexto(ansi);
  // The widened value is twice the text's length, and ASN1_OCTET_STRING_set takes an int length.
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
  crypt::Asn1OctetStringPtr s(ASN1_OCTET_STRING_new());
  if (!s || ASN1_OCTET_STRING_set(s.get(), value.data(), static_cast<int>(value.size())) != 1) return nullptr;
  return s;
}

bool adicionar(CMS_SignerInfo* signer, const char* oid, int type, const void* value) {
  // With no_name set to 1, the OID text is read only in dotted numeric form.
  const crypt::Asn1ObjectPtr object(OBJ_txt2obj(oid, 1));
  if (!object) return false;
  return CMS_signed_add1_attr_by_OBJ(signer, object.get(), type, value, -1) == 1;
}

}  // namespace

std::vector<std::uint8_t> valorAtributoTexto(std::string_view ansi) {
  std::vector<std::uint8_t> out;
  out.reserve(ansi.size() * 2);
  for (const char c : ansi) {
    // For example, a two-byte text gives four bytes: each byte followed by a zero byte.
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
  return out;
}

std::int32_t codificarAtributos(const std::optional<std::string>& nomeDocumento, std::int64_t segundosUtc,
                                const std::string& descricao, AtributosCodificados& out) {
  constexpr std::int32_t kFalhaAtributo = -30023;
  // Built in a local, so out is left unchanged when any value fails.
  AtributosCodificados a;
  if (nomeDocumento) {
    a.nomeDocumento = octetString(*nomeDocumento);
    if (!a.nomeDocumento) return kFalhaAtributo;
  }
  // The int64 value is range-checked before the cast to time_t so it cannot wrap.
  if (segundosUtc < std::numeric_limits<std::time_t>::min() || segundosUtc > std::numeric_limits<std::time_t>::max()) {
    return kFalhaAtributo;
  }
  // ASN1_UTCTIME_set gives no value outside 1950-2049, which UTCTime cannot write.
  a.dataHora.reset(ASN1_UTCTIME_set(nullptr, static_cast<std::time_t>(segundosUtc)));
  if (!a.dataHora) return kFalhaAtributo;
  if (!descricao.empty()) {
    a.descricao = octetString(descricao);
    if (!a.descricao) return kFalhaAtributo;
  }
  out = std::move(a);
  return 1;
}

bool adicionarAtributos(CMS_SignerInfo* signer, const AtributosCodificados& atributos) {
  if (atributos.nomeDocumento &&
      !adicionar(signer, kOidNomeDocumento, V_ASN1_OCTET_STRING, atributos.nomeDocumento.get())) {
    return false;
  }
  // The signing time is always added; dataHora is set whenever codificarAtributos succeeded.
  if (CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_signingTime, V_ASN1_UTCTIME, atributos.dataHora.get(), -1) != 1) {
    return false;
  }
  return !atributos.descricao || adicionar(signer, kOidDescricao, V_ASN1_OCTET_STRING, atributos.descricao.get());
}

}  // namespace qz
