/*
 * Decodes the certificate extensions the model shows. lerExtensoes walks every extension, routing
 * basic constraints and the authority key identifier to their own results and everything else into
 * the generic list. lerUsosChave, lerUsosExtendidos and lerPoliticas each decode the first
 * extension of their kind from its raw value. Each of these decodes must consume the value
 * exactly, so trailing bytes count as failure. Identifiers are written as dotted numeric text
 * throughout.
 */
#include "component/certificates/ExtensoesCertificado.h"

#include "platform/crypt/OpenSslHandles.h"

namespace qz {
namespace {

std::string oidText(const ASN1_OBJECT* obj) {
  char buf[200];
  // The final 1 forces the dotted numeric form, never a short name. A result that does not fit the
  // 200-byte buffer gives the empty text rather than a truncated one.
  const int n = OBJ_obj2txt(buf, sizeof buf, obj, 1);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
  return buf;
}

std::vector<std::uint8_t> valueOf(const X509_EXTENSION* ext) {
  const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(const_cast<X509_EXTENSION*>(ext));
  const unsigned char* p = ASN1_STRING_get0_data(data);
  return {p, p + ASN1_STRING_length(data)};
}

// The first extension of the body with that identifier (OpenSSL index), or null.
const X509_EXTENSION* firstWithNid(const X509* cert, int nid) {
  const int at = X509_get_ext_by_NID(cert, nid, -1);
  return at < 0 ? nullptr : X509_get_ext(cert, at);
}

RestricaoBasica restricaoBasica(const X509_EXTENSION* ext) {
  RestricaoBasica r;
  // Criticality and the raw value are set before decoding, so an undecodable value still reports
  // them while the other fields keep their defaults.
  r.critica = X509_EXTENSION_get_critical(ext) != 0 ? 1 : 0;
  r.valor = valueOf(ext);
  const unsigned char* p = r.valor.data();
  crypt::BasicConstraintsPtr bc(d2i_BASIC_CONSTRAINTS(nullptr, &p, static_cast<long>(r.valor.size())));
  if (!bc || p != r.valor.data() + r.valor.size()) return r;
  r.isAC = bc->ca != 0 ? 1 : 0;
  r.tamanhoRestricaoCaminho = 0;
  if (bc->pathlen != nullptr) {
    std::int64_t length = 0;
    // Only a path length from 0 to INT32_MAX sets restricaoCaminho. A negative or larger one
    // leaves it unset here, with the length 0.
    if (ASN1_INTEGER_get_int64(&length, bc->pathlen) == 1 && length >= 0 && length <= INT32_MAX) {
      r.restricaoCaminho = 1;
      r.tamanhoRestricaoCaminho = static_cast<std::int32_t>(length);
    }
  }
  return r;
}

}  // namespace

ExtensoesLidas lerExtensoes(const X509* cert) {
  ExtensoesLidas out;
  if (cert == nullptr) return out;
  const int count = X509_get_ext_count(cert);
  for (int i = 0; i < count; ++i) {
    const X509_EXTENSION* own = X509_get_ext(cert, i);
    const ASN1_OBJECT* obj = X509_EXTENSION_get_object(const_cast<X509_EXTENSION*>(own));
    // As the certificate is searched by identifier, a repeated identifier gives its first extension again.
    const X509_EXTENSION* ext = X509_get_ext(cert, X509_get_ext_by_OBJ(cert, obj, -1));
    if (ext == nullptr) continue;
    const std::string oid = oidText(obj);
    if (oid == "2.5.29.19") {
      out.restricaoBasica = restricaoBasica(ext);
    } else if (oid == "2.5.29.35") {
      out.identificadorAutoridade = std::make_unique<ZovX509AuthorityKeyIdentifier>(
          oid, X509_EXTENSION_get_critical(ext) != 0, valueOf(ext));
    } else {
      out.extensoes.push_back({oid, X509_EXTENSION_get_critical(ext) != 0 ? 1 : 0, valueOf(ext)});
    }
  }
  return out;
}

std::optional<std::vector<UsoChave>> lerUsosChave(const X509* cert) {
  const X509_EXTENSION* ext = cert != nullptr ? firstWithNid(cert, NID_key_usage) : nullptr;
  if (ext == nullptr) return std::nullopt;
  const auto value = valueOf(ext);
  const unsigned char* p = value.data();
  std::unique_ptr<ASN1_BIT_STRING, crypt::OpenSslDeleter<ASN1_BIT_STRING_free>> bits(
      d2i_ASN1_BIT_STRING(nullptr, &p, static_cast<long>(value.size())));
  if (!bits || p != value.data() + value.size()) return std::nullopt;
  // Only the first content byte is read. Each set bit among 128 down to 2 becomes one entry named
  // by its decimal value, highest first. Example: first byte 0xA0 gives "128" then "32". An empty
  // bit string gives an empty list.
  const unsigned char first = ASN1_STRING_length(bits.get()) > 0 ? ASN1_STRING_get0_data(bits.get())[0] : 0;
  std::vector<UsoChave> out;
  for (const int bit : {128, 64, 32, 16, 8, 4, 2}) {
    if ((first & bit) != 0) out.push_back({std::to_string(bit)});
  }
  return out;
}

std::optional<std::vector<std::string>> lerUsosExtendidos(const X509* cert) {
  const X509_EXTENSION* ext = cert != nullptr ? firstWithNid(cert, NID_ext_key_usage) : nullptr;
  if (ext == nullptr) return std::nullopt;
  const auto value = valueOf(ext);
  const unsigned char* p = value.data();
  crypt::ExtKeyUsagePtr eku(d2i_EXTENDED_KEY_USAGE(nullptr, &p, static_cast<long>(value.size())));
  if (!eku || p != value.data() + value.size()) return std::nullopt;
  std::vector<std::string> out;
  // Purposes come out in the order the extension lists them. One too long for the buffer appears
  // as an empty text.
  for (int i = 0; i < sk_ASN1_OBJECT_num(eku.get()); ++i) out.push_back(oidText(sk_ASN1_OBJECT_value(eku.get(), i)));
  return out;
}

std::int32_t lerPoliticas(const X509* cert, std::vector<Politica>& politicas) {
  // The list is cleared first, so it is empty on every negative return.
  politicas.clear();
  if (cert == nullptr) return -202;
  const X509_EXTENSION* ext = firstWithNid(cert, NID_certificate_policies);
  if (ext == nullptr) return -611;
  const auto value = valueOf(ext);
  const unsigned char* p = value.data();
  crypt::CertificatePoliciesPtr policies(d2i_CERTIFICATEPOLICIES(nullptr, &p, static_cast<long>(value.size())));
  if (!policies || p != value.data() + value.size()) return -611;
  for (int i = 0; i < sk_POLICYINFO_num(policies.get()); ++i) {
    const POLICYINFO* info = sk_POLICYINFO_value(policies.get(), i);
    Politica politica{oidText(info->policyid), {}};
    // A policy without qualifiers has a null stack, whose count OpenSSL reports as -1. The loop
    // then does not run and cps stays empty.
    for (int q = 0; q < sk_POLICYQUALINFO_num(info->qualifiers); ++q) {
      const POLICYQUALINFO* qual = sk_POLICYQUALINFO_value(info->qualifiers, q);
      // The last practice-statement address wins.
      if (OBJ_obj2nid(qual->pqualid) == NID_id_qt_cps && qual->d.cpsuri != nullptr) {
        const auto* text = reinterpret_cast<const char*>(ASN1_STRING_get0_data(qual->d.cpsuri));
        politica.cps.assign(text, static_cast<std::size_t>(ASN1_STRING_length(qual->d.cpsuri)));  // bytes as they are
      }
    }
    politicas.push_back(std::move(politica));
  }
  return static_cast<std::int32_t>(politicas.size());
}

}  // namespace qz
