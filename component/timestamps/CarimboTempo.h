#pragma once
// The record of one RFC 3161 timestamp token carried by a signature: the token's own signature is
// checked with the certificate the token carries, its content (TSTInfo) is read, the authority's
// certificate is kept (and registered in the current user's "addressbook" store, so that it can be
// opened again by thumbprint), and the generation time is prepared as two texts.
//
// The record is shared (std::shared_ptr) between the verifier's record of the signature and every
// Carimbo object handed out for it; it lives while any of them holds it.
//
//   auto carimbo = std::make_shared<CarimboTempo>(tokenDer);      // the attribute value's bytes
//   if (carimbo->status() == CarimboTempo::kOk) carimbo->confereHash(valorAssinatura);
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "component/certificates/Certificate.h"
#include "component/timestamps/TstInfo.h"

namespace qz {

class CarimboTempo {
 public:
  static constexpr std::int32_t kOk = 1;
  static constexpr std::int32_t kErroMensagem = -30007;        // not decodable, no certificate
  static constexpr std::int32_t kHashDiferente = -30011;       // the imprint differs from the signature's digest
  static constexpr std::int32_t kAssinaturaInvalida = -30029;  // the token's signature does not verify
  static constexpr std::int32_t kSemConteudo = -30034;         // no content in the verified token
  static constexpr std::int32_t kConteudoInvalido = -30035;    // the content is no TSTInfo of the expected shape
  static constexpr std::int32_t kSemMemoria = -30037;

  // Reads the DER encoding of a timestamp token (a ContentInfo of signed data whose content is a
  // TSTInfo). Never fails as such: the outcome is status(). The bytes are not kept.
  explicit CarimboTempo(std::span<const std::uint8_t> token) noexcept;
  CarimboTempo(const std::uint8_t* token, std::size_t tamanho) noexcept;
  virtual ~CarimboTempo();
  CarimboTempo(const CarimboTempo&) = delete;
  CarimboTempo& operator=(const CarimboTempo&) = delete;

  // 1; or -30007, -30029, -30034, -30035, -30037 from reading the token; -30011 after a failed
  // imprint comparison.
  std::int32_t status() const noexcept { return status_; }
  // The token's content; present only while status() is 1 or -30011.
  const TstInfo* info() const noexcept { return info_.get(); }
  // The first certificate the token carries (the authority's); may be present whatever the status,
  // since it is read before the token's signature is checked.
  const Certificate* certificadoCarimbadora() const noexcept { return certificado_.get(); }
  // The generation time as "dd/MM/yyyy HH:mm:ss" in UTC and in local time; empty when unavailable.
  const std::string& dataUTC() const noexcept { return dataUTC_; }
  const std::string& dataCalculada() const noexcept { return dataCalculada_; }

  // Compares the token's imprint with the digest of a signature value, the digest taken with the
  // imprint's own algorithm (SHA-1, SHA-256, SHA-384 or SHA-512). Equal: 1, status unchanged.
  // Different: status becomes -30011 and -30011 is returned. Without content there is nothing to
  // compare: -30011 is returned and the status keeps its failure code. -1 when memory runs out.
  std::int32_t confereHash(std::span<const std::uint8_t> valorAssinatura) noexcept;
  // Compares `texto` with the imprint in hex text form (upper case), as whole texts and
  // case-sensitively; the same outcomes as above.
  std::int32_t confereHash(const std::string& texto) noexcept;

 private:
  void construir(std::span<const std::uint8_t> token);
  std::int32_t lerToken(std::span<const std::uint8_t> token);
  void guardarCertificado(X509* primeiro);

  std::unique_ptr<TstInfo> info_;
  std::unique_ptr<Certificate> certificado_;
  std::int32_t status_ = kErroMensagem;
  std::string dataUTC_;
  std::string dataCalculada_;
};

}  // namespace qz
