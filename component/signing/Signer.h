#pragma once
// The signing engine: CMS signed data made with a certificate of the personal stores, over a file
// (written to a signature file) or a text (returned as text), as a first signature or as one more
// signer of an existing message, attached or detached. Every text is Windows-1252; every result is 1
// or a code of SignerCodes.h.
//
// Every signature carries, as authenticated attributes, content type, message digest, the document
// name (files only), the signing time and the description (when not empty); SignedData version 1,
// SHA-1, the signer named by issuer and serial number. With `adicionarCrl` it also carries the
// signer's chain and the current revocation lists of its issuers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

struct SignerCertificate;

class Signer {
 public:
  Signer() = default;
  virtual ~Signer() = default;
  Signer(const Signer&) = default;
  Signer& operator=(const Signer&) = default;

  // A first signature of the file `arq`, written to the path that `caminho` names (see
  // nomeacao::caminhoSaida), ".p7d" when detached and ".p7s" otherwise. The file is written through a
  // temporary file in the same folder and renamed into place: a failed write gives -30016 and leaves
  // what was there before untouched.
  std::int32_t assineArquivo(const std::string& arq, const std::string& caminho, const std::string& descricao,
                             const std::string& hashCert, bool destacada, bool adicionarCrl);
  // A first signature of the text's own bytes (the text is never decoded).
  std::int32_t assineMem(const std::string& mem, const std::string& descricao, const std::string& hashCert,
                         bool destacada, bool adicionarCrl);
  // One more signer for the signature file `arq` (detached: over the content file `original`); a
  // file that is not a signed message gets a first signature instead.
  std::int32_t coAssineArquivo(const std::string& arq, const std::string& original, const std::string& caminho,
                               const std::string& descricao, const std::string& hashCert, bool destacada,
                               bool adicionarCrl);
  // One more signer for the signature text `mem` (hex or base64 by the memory format; detached: over
  // the bytes of the text `original`); a text that is not a signed message gets a first signature.
  std::int32_t coAssineMem(const std::string& mem, const std::string& original, const std::string& descricao,
                           const std::string& hashCert, bool destacada, bool adicionarCrl);

  // Arms a one-shot signing time (UTC): 1, or -30026 for a year outside 1950-2049 or an impossible
  // date or time, changing nothing.
  std::int32_t setDataHora(std::int32_t dia, std::int32_t mes, std::int32_t ano, std::int32_t hora,
                           std::int32_t minutos, std::int32_t segundos, std::int32_t milisegundos);
  // 0 hex text, 1 base64 text: 1, or -30027 for anything else, changing nothing.
  std::int32_t setFormatoDadosMemoria(std::int32_t formato);

  // The text form of the last message this engine made (empty before the first).
  const std::string& assinaturaTexto() const { return assinaturaTexto_; }
  std::int32_t formatoMemoria() const { return formatoMemoria_; }
  // The armed signing time, in 100-nanosecond intervals since 1 January 1601 UTC, if one is pending.
  std::optional<std::int64_t> dataHoraPendente() const;

 private:
  // Reads a whole file named by a Windows-1252 path: 1, -401 (cannot be opened), -30003 (empty or no size), -1.
  static std::int32_t lerArquivo(const std::string& ansiPath, std::vector<std::uint8_t>& bytes);
  // Writes a signature file crash-safely: 1 or -30016.
  static std::int32_t gravarArquivo(const std::string& ansiPath, std::span<const std::uint8_t> bytes);

  // The signing time in seconds since 1970 UTC: the clock, or the armed time, which it disarms.
  std::int64_t instanteAssinatura();
  void registrarTexto(std::span<const std::uint8_t> mensagem);

  // The first signature of `conteudo` by `signatario`, after the key check: attributes, chain, message, text.
  std::int32_t assinar(const SignerCertificate& signatario, std::span<const std::uint8_t> conteudo,
                       const std::optional<std::string>& nomeDocumento, const std::string& descricao, bool destacada,
                       bool adicionarCrl, std::vector<std::uint8_t>& mensagem);
  // Adds a signer to the decoded `existente`, over `conteudo`.
  std::int32_t coassinar(const SignerCertificate& signatario, EVP_PKEY* chave, const CMS_ContentInfo& decodificada,
                         std::span<const std::uint8_t> existente,
                         std::span<const std::uint8_t> conteudo, const std::optional<std::string>& nomeDocumento,
                         const std::string& descricao, bool adicionarCrl, std::vector<std::uint8_t>& mensagem);

  std::string assinaturaTexto_;
  std::int32_t usarRelogio_ = 1;
  std::int64_t dataHoraAssinatura_ = 0;
  std::int32_t formatoMemoria_ = 0;
};

}  // namespace qz
