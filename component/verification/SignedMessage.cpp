/*
 * Wraps one owned OpenSSL CMS ContentInfo and answers per-signer questions from it. decode parses
 * DER into the handle. Every per-signer accessor goes through signer(), which gives null for an
 * index outside 0..signerCount()-1 and for any message that is not signed-data, so callers get
 * nullopt or OutraFalha instead of an out-of-range stack read. verify finds the signer's
 * certificate among those the message carries and binds it to the signer info. It then checks
 * either the authenticated attributes together with their messageDigest, or the bare signature
 * over the content. The OpenSSL error queue is cleared after each call that may fill it, so later
 * checks never read a stale reason.
 */
#include "component/verification/SignedMessage.h"

#include <openssl/err.h>

#include <algorithm>
#include <limits>

namespace qz {
namespace {

// With no_name set to 1, OBJ_txt2obj accepts only dotted numeric OIDs, not short or long names;
// text it cannot parse gives a null handle, and the callers then answer nullopt.
crypt::Asn1ObjectPtr objectOf(const std::string& oid) { return crypt::Asn1ObjectPtr(OBJ_txt2obj(oid.c_str(), 1)); }

// Only value 0 of a multi-valued attribute is returned, re-encoded with its own tag, so callers
// decode the full ASN.1 type. i2d allocates `der`, and `owned` frees it on every return, including
// n <= 0.
std::optional<std::vector<std::uint8_t>> firstValue(X509_ATTRIBUTE* attribute) {
  if (attribute == nullptr) return std::nullopt;
  ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attribute, 0);
  if (value == nullptr) return std::nullopt;
  unsigned char* der = nullptr;
  const int n = i2d_ASN1_TYPE(value, &der);
  crypt::OpenSslMemPtr<unsigned char> owned(der);
  if (n <= 0) return std::nullopt;
  return std::vector<std::uint8_t>(der, der + n);
}

// CMS_get1_certs returns new references; pop_free drops each one and then the stack, so every
// certificate handed out must get its own X509_up_ref first.
struct CertStackDeleter {
  void operator()(STACK_OF(X509) * s) const noexcept { sk_X509_pop_free(s, X509_free); }
};

}  // namespace

std::optional<SignedMessage> SignedMessage::decode(std::span<const std::uint8_t> der) {
  // d2i takes a long length, so larger inputs are refused rather than truncated.
  if (der.empty() || der.size() > static_cast<std::size_t>(std::numeric_limits<long>::max())) return std::nullopt;
  const unsigned char* p = der.data();
  crypt::CmsContentInfoPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())));
  // A failed parse leaves errors on the queue; they are cleared whether or not decoding succeeded.
  ERR_clear_error();
  if (!cms) return std::nullopt;
  return SignedMessage(std::move(cms));
}

int SignedMessage::signerCount() const {
  // -1 for any other content type (plain data, enveloped and so on). Callers treat a negative
  // count as having no signers.
  if (OBJ_obj2nid(CMS_get0_type(cms_.get())) != NID_pkcs7_signed) return -1;
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms_.get());
  return signers == nullptr ? -1 : sk_CMS_SignerInfo_num(signers);
}

CMS_SignerInfo* SignedMessage::signer(int index) const {
  // signerCount is checked on every call, so a non-signed-data message yields null for every
  // index.
  if (index < 0 || index >= signerCount()) return nullptr;
  return sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms_.get()), index);
}

std::optional<std::vector<std::uint8_t>> SignedMessage::content() const {
  // A detached message has no content octets (a null slot or a null string), which gives nullopt.
  // Attached content is copied out.
  if (signerCount() < 0) return std::nullopt;
  ASN1_OCTET_STRING** slot = CMS_get0_content(cms_.get());
  if (slot == nullptr || *slot == nullptr) return std::nullopt;
  const unsigned char* data = ASN1_STRING_get0_data(*slot);
  return std::vector<std::uint8_t>(data, data + ASN1_STRING_length(*slot));
}

ResultadoAssinatura SignedMessage::verify(int index, std::span<const std::uint8_t> content,
                                          crypt::X509Ptr& signerCertificate) const {
  // Cleared first, so a failed lookup never leaves a certificate from an earlier call in the
  // caller's handle.
  signerCertificate.reset();
  CMS_SignerInfo* si = signer(index);
  if (si == nullptr) return ResultadoAssinatura::OutraFalha;

  // The signer's certificate, among those the message carries.
  std::unique_ptr<STACK_OF(X509), CertStackDeleter> certs(CMS_get1_certs(cms_.get()));
  // CMS_SignerInfo_cert_cmp returns 0 when the candidate matches the signer identifier. The extra
  // reference keeps the certificate alive after `certs` frees the stack.
  for (int i = 0; certs && i < sk_X509_num(certs.get()); ++i) {
    X509* candidate = sk_X509_value(certs.get(), i);
    if (CMS_SignerInfo_cert_cmp(si, candidate) == 0) {
      X509_up_ref(candidate);
      signerCertificate.reset(candidate);
      break;
    }
  }
  ERR_clear_error();
  if (!signerCertificate) return ResultadoAssinatura::OutraFalha;
  // Binds the found certificate so CMS_SignerInfo_verify below uses its public key.
  CMS_SignerInfo_set1_signer_cert(si, signerCertificate.get());

  X509_ALGOR* digestAlgorithm = nullptr;
  CMS_SignerInfo_get0_algs(si, nullptr, nullptr, &digestAlgorithm, nullptr);
  const ASN1_OBJECT* digestOid = nullptr;
  if (digestAlgorithm != nullptr) X509_ALGOR_get0(&digestOid, nullptr, nullptr, digestAlgorithm);
  const EVP_MD* md = digestOid != nullptr ? EVP_get_digestbyobj(digestOid) : nullptr;
  // A digest OID that OpenSSL does not know leaves md null, which gives OutraFalha before any
  // check.
  if (md == nullptr) return ResultadoAssinatura::OutraFalha;

  if (CMS_signed_get_attr_count(si) > 0) {
    // The signature covers the authenticated attributes; one of them holds the content's digest.
    const int signature = CMS_SignerInfo_verify(si);
    // The last reason is read before the queue is cleared. Only CMS_R_VERIFICATION_FAILURE counts
    // as a bad signature; any other failure, such as an unusable key, is OutraFalha.
    const unsigned long error = ERR_peek_last_error();
    ERR_clear_error();
    if (signature != 1) {
      return ERR_GET_REASON(error) == CMS_R_VERIFICATION_FAILURE ? ResultadoAssinatura::AssinaturaInvalida
                                                                 : ResultadoAssinatura::OutraFalha;
    }
    // A lastpos of -3 requires one messageDigest attribute holding exactly one value; a duplicate
    // or multi-valued attribute yields null and OutraFalha.
    const ASN1_OCTET_STRING* signedDigest = static_cast<const ASN1_OCTET_STRING*>(
        CMS_signed_get0_data_by_OBJ(si, OBJ_nid2obj(NID_pkcs9_messageDigest), -3, V_ASN1_OCTET_STRING));
    if (signedDigest == nullptr) return ResultadoAssinatura::OutraFalha;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Hashes the given content with the signer's own algorithm; for a detached message this is the
    // original document.
    if (EVP_Digest(content.data(), content.size(), digest, &size, md, nullptr) != 1) return ResultadoAssinatura::OutraFalha;
    // Lengths are compared before std::equal, so a shorter stored digest is never read past its
    // end. For example, a 32-byte SHA-256 result against a 20-byte stored value gives
    // ResumoDiferente without comparing bytes.
    const bool same = static_cast<unsigned int>(ASN1_STRING_length(signedDigest)) == size &&
                      std::equal(digest, digest + size, ASN1_STRING_get0_data(signedDigest));
    return same ? ResultadoAssinatura::Valida : ResultadoAssinatura::ResumoDiferente;
  }
  // Without authenticated attributes the signature covers the content's digest itself.
  const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(si);
  // EVP_DigestVerify hashes the content itself and checks the signature with the certificate's
  // public key. On this path a changed document shows as AssinaturaInvalida, never as
  // ResumoDiferente.
  crypt::EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || value == nullptr ||
      EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, X509_get0_pubkey(signerCertificate.get())) != 1) {
    ERR_clear_error();
    return ResultadoAssinatura::OutraFalha;
  }
  const int result = EVP_DigestVerify(ctx.get(), ASN1_STRING_get0_data(value), static_cast<std::size_t>(ASN1_STRING_length(value)),
                                      content.data(), content.size());
  ERR_clear_error();
  if (result == 1) return ResultadoAssinatura::Valida;
  // 0 is a signature mismatch; negative values are errors and map to OutraFalha.
  return result == 0 ? ResultadoAssinatura::AssinaturaInvalida : ResultadoAssinatura::OutraFalha;
}

std::optional<std::vector<std::uint8_t>> SignedMessage::signedAttribute(int index, const std::string& oid) const {
  CMS_SignerInfo* si = signer(index);
  const auto obj = objectOf(oid);
  if (si == nullptr || !obj) return std::nullopt;
  // lastpos -1 searches from the start, so the first attribute with that OID is used.
  const int at = CMS_signed_get_attr_by_OBJ(si, obj.get(), -1);
  return at < 0 ? std::nullopt : firstValue(CMS_signed_get_attr(si, at));
}

std::optional<std::vector<std::uint8_t>> SignedMessage::unsignedAttribute(int index, const std::string& oid) const {
  CMS_SignerInfo* si = signer(index);
  const auto obj = objectOf(oid);
  if (si == nullptr || !obj) return std::nullopt;
  const int at = CMS_unsigned_get_attr_by_OBJ(si, obj.get(), -1);
  return at < 0 ? std::nullopt : firstValue(CMS_unsigned_get_attr(si, at));
}

std::optional<std::vector<std::uint8_t>> SignedMessage::signatureValue(int index) const {
  CMS_SignerInfo* si = signer(index);
  if (si == nullptr) return std::nullopt;
  const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(si);
  if (value == nullptr) return std::nullopt;
  const unsigned char* data = ASN1_STRING_get0_data(value);
  return std::vector<std::uint8_t>(data, data + ASN1_STRING_length(value));
}

// `index` is a position in the message's whole certificate list, not a signer index. The reference
// is taken before `certs` releases the stack.
crypt::X509Ptr SignedMessage::certificateAt(int index) const {
  std::unique_ptr<STACK_OF(X509), CertStackDeleter> certs(CMS_get1_certs(cms_.get()));
  if (!certs || index < 0 || index >= sk_X509_num(certs.get())) return nullptr;
  X509* cert = sk_X509_value(certs.get(), index);
  X509_up_ref(cert);
  return crypt::X509Ptr(cert);
}

// Each list is re-encoded to DER. A list that fails to encode is skipped, so the result can be
// shorter than the message's list and later positions shift down.
std::vector<std::vector<std::uint8_t>> SignedMessage::crls() const {
  std::vector<std::vector<std::uint8_t>> out;
  crypt::X509CrlStackPtr lists(CMS_get1_crls(cms_.get()));
  for (int i = 0; lists && i < sk_X509_CRL_num(lists.get()); ++i) {
    unsigned char* der = nullptr;
    const int n = i2d_X509_CRL(sk_X509_CRL_value(lists.get(), i), &der);
    crypt::OpenSslMemPtr<unsigned char> owned(der);
    if (n > 0) out.emplace_back(der, der + n);
  }
  return out;
}

}  // namespace qz
