#pragma once
// A decoded CMS signed-data message and the per-signer operations the verifier needs: attributes,
// the signature check with its two distinguished failures, the certificates and lists it carries.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

// Outcome of checking one signer's signature.
enum class ResultadoAssinatura {
  Valida,            // the signature holds over the content
  AssinaturaInvalida,  // the signature value does not match
  ResumoDiferente,   // the content's digest differs from the signed one: the document was changed
  OutraFalha,        // no signer certificate in the message, unsupported algorithm, malformed signer
};

class SignedMessage {
 public:
  // Decodes DER bytes; no value when they are not a CMS signed-data message.
  static std::optional<SignedMessage> decode(std::span<const std::uint8_t> der);

  int signerCount() const;
  // The content the message carries (attached); no value for a detached message.
  std::optional<std::vector<std::uint8_t>> content() const;

  // Checks signer `index` over `content` (the carried content, or the original for a detached message).
  // `signerCertificate` receives the certificate the message carries for that signer, when found.
  ResultadoAssinatura verify(int index, std::span<const std::uint8_t> content, crypt::X509Ptr& signerCertificate) const;

  // Authenticated attribute `oid` of signer `index`: its first value, DER; no value when absent.
  std::optional<std::vector<std::uint8_t>> signedAttribute(int index, const std::string& oid) const;
  // The first unauthenticated attribute `oid` of signer `index`: its first value, DER.
  std::optional<std::vector<std::uint8_t>> unsignedAttribute(int index, const std::string& oid) const;
  // The signature value (encrypted digest) of signer `index`.
  std::optional<std::vector<std::uint8_t>> signatureValue(int index) const;

  // The certificate at position `index` of the message's certificate list, or null.
  crypt::X509Ptr certificateAt(int index) const;
  // Every revocation list the message carries, DER, in message order.
  std::vector<std::vector<std::uint8_t>> crls() const;

 private:
  explicit SignedMessage(crypt::CmsContentInfoPtr cms) : cms_(std::move(cms)) {}
  CMS_SignerInfo* signer(int index) const;

  crypt::CmsContentInfoPtr cms_;
};

}  // namespace qz
