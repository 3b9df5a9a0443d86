/*
 * Reads ICP-Brasil holder data from a certificate's subject alternative name. lerDadosTitular
 * decodes the first such extension. For each otherName entry, holderArc picks the layout from the
 * identifier's last arc, valueContent re-encodes the value, and conteudoValorOtherName takes its
 * content. apply then cuts the fixed-position fields into the record. cut never reads past the
 * content, so a short entry gives short or empty fields.
 */
#include "component/certificates/DadosTitular.h"

#include "platform/crypt/OpenSslHandles.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qz {
namespace {

// The last arc of a holder-data identifier 2.16.76.1.3.n, or 0 for any other identifier. The
// identifier is compared by its encoding: 2.16 is 0x60, 76 is 0x4C, then 1, 3 and n (1 to 7).
int holderArc(const ASN1_OBJECT* oid) {
  // The whole encoding must be exactly five bytes, so an identifier with one more arc is rejected.
  // Example: 60 4C 01 03 05 gives 5.
  static constexpr std::array<unsigned char, 4> kPrefix = {0x60, 0x4C, 0x01, 0x03};
  if (oid == nullptr || OBJ_length(oid) != kPrefix.size() + 1) return 0;
  const unsigned char* body = OBJ_get0_data(oid);
  if (body == nullptr || std::memcmp(body, kPrefix.data(), kPrefix.size()) != 0) return 0;
  const unsigned char last = body[kPrefix.size()];
  return last >= 1 && last <= 7 ? last : 0;
}

// The characters [begin, end) of `content`, cut at its end; empty when it starts at or past the end.
std::string cut(const std::string& content, std::size_t begin, std::size_t end) {
  if (begin >= content.size()) return {};
  // Example: a 10-character content with begin 8 and end 19 gives its last two characters.
  return content.substr(begin, std::min(end, content.size()) - begin);
}

constexpr std::size_t kWhole = std::string::npos;

void fillPerson(DadosTitular& d, const std::string& content) {
  d.dataNascimentoTitular = cut(content, 0, 8);
  d.cpf = cut(content, 8, 19);
  d.nis = cut(content, 19, 30);
  // Example: a 48-character content takes the wide layout, so RG is 30-45 and the issuing body is
  // cut to 45-48, three characters.
  if (content.size() > 47) {
    d.rg = cut(content, 30, 45);
    d.orgaoExpedidor = cut(content, 45, 51);
  } else {
    d.rg = cut(content, 30, 41);
    d.orgaoExpedidor = cut(content, 41, 47);
  }
}

void fillVoter(DadosTitular& d, const std::string& content) {
  d.tituloEleitor = cut(content, 0, 12);
  d.zonaEleitoral = cut(content, 12, 15);
  d.secaoEleitoral = cut(content, 15, 19);
  d.municipioUF = cut(content, 19, 41);
}

void apply(DadosTitular& d, int arc, const std::string& content) {
  switch (arc) {
    case 1:
    case 4: fillPerson(d, content); break;
    case 6: d.ceiPF = cut(content, 0, 12); break;
    case 7: d.ceiPJ = cut(content, 0, 12); break;
    case 2: d.nomeResponsavel = cut(content, 0, kWhole); break;
    case 3: d.cnpj = cut(content, 0, kWhole); break;
    case 5: fillVoter(d, content); break;
    default: break;
  }
}

// The content of an otherName value as OpenSSL holds it, re-encoded to DER.
std::optional<std::string> valueContent(const ASN1_TYPE* value) {
  if (value == nullptr) return std::nullopt;
  unsigned char* raw = nullptr;
  const int size = i2d_ASN1_TYPE(value, &raw);
  // der owns the buffer that i2d_ASN1_TYPE allocated and frees it on each return, including the
  // failure return.
  const crypt::OpenSslMemPtr<unsigned char> der(raw);
  if (size <= 0 || der == nullptr) return std::nullopt;
  return conteudoValorOtherName(der.get(), static_cast<std::size_t>(size));
}

}  // namespace

std::optional<std::string> conteudoValorOtherName(const unsigned char* der, std::size_t size) {
  if (der == nullptr || size < 2) return std::nullopt;
  const unsigned char tag = der[0];
  if (tag != V_ASN1_OCTET_STRING && tag != V_ASN1_UTF8STRING && tag != V_ASN1_PRINTABLESTRING) return std::nullopt;
  const unsigned char length = der[1];
  if (length >= 0x80) return std::nullopt;
  // Example: five bytes whose length byte says 10 give the three content bytes present, not a
  // failure.
  const std::size_t present = std::min<std::size_t>(length, size - 2);
  return std::string(reinterpret_cast<const char*>(der + 2), present);
}

DadosTitular lerDadosTitular(const X509* cert) {
  DadosTitular dados;
  if (cert == nullptr) return dados;

  // The first alternative-name extension is the one read, as the certificate lists it.
  const int position = X509_get_ext_by_NID(cert, NID_subject_alt_name, -1);
  if (position < 0) return dados;
  X509_EXTENSION* extension = X509_get_ext(cert, position);
  const ASN1_OCTET_STRING* data = extension != nullptr ? X509_EXTENSION_get_data(extension) : nullptr;
  if (data == nullptr) return dados;
  const unsigned char* const begin = ASN1_STRING_get0_data(data);
  const int length = ASN1_STRING_length(data);
  if (begin == nullptr || length <= 0) return dados;

  const unsigned char* cursor = begin;
  const crypt::GeneralNamesPtr names(d2i_GENERAL_NAMES(nullptr, &cursor, length));
  if (names == nullptr || cursor != begin + length) return dados;

  const int count = sk_GENERAL_NAME_num(names.get());
  for (int i = 0; i < count; ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    // Only otherName entries are read. E-mail, DNS and other name kinds are skipped, as is an
    // entry whose value gives no content.
    if (name == nullptr || name->type != GEN_OTHERNAME || name->d.otherName == nullptr) continue;
    const int arc = holderArc(name->d.otherName->type_id);
    if (arc == 0) continue;
    const std::optional<std::string> content = valueContent(name->d.otherName->value);
    if (!content) continue;
    apply(dados, arc, *content);
  }
  return dados;
}

}  // namespace qz
