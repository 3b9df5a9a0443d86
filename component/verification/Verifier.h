#pragma once
// The verification engine: decodes a signed message (a file, attached or detached, or a text held in
// memory), checks every signer in message order, reads what each signer's attributes say, judges each
// signer's certificate and chain, and keeps one record per signer until the next verification.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "component/crl/ZovX509CRL.h"
#include "component/verification/SignedMessage.h"
#include "component/verification/VerifierStatus.h"

namespace qz {

class Certificate;

class Verifier {
 public:
  Verifier();
  virtual ~Verifier();
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  // A signed file (detached = 0), or a detached signature file with its original document (detached = 1).
  std::int32_t verifyFile(const std::string& caminho, const std::string& original, std::int32_t detached);
  // A signed message as hex (format 0) or base64 (format 1) text; detached with the original text.
  std::int32_t verifyMemory(const std::string& texto, const std::string& original, std::int32_t detached);
  // 1, or -30027 for a format other than 0 and 1 (then unchanged).
  std::int32_t setMemoryFormat(std::int32_t formato);
  std::int32_t memoryFormat() const { return formatoMemoria_; }
  // Writes the content of a signed file to `saida` (any mode but 1) or to a new temporary folder, opened
  // with its associated program (mode 1).
  std::int32_t extractDocument(const std::string& caminho, const std::string& saida, std::int32_t modo,
                               bool verificarAntes, std::int32_t sobrescrever);
  // 1 when the signed file carries no content, -30043 when it does; or a reading code.
  std::int32_t isDetachedFile(const std::string& caminho);

  const VerifierStatus* recordAt(std::int32_t indice) const;
  std::int32_t recordCount() const { return static_cast<std::int32_t>(registros_.size()); }
  const ZovX509CRL* crlAt(std::int32_t indice) const;
  std::int32_t crlCount() const { return static_cast<std::int32_t>(listaCrl_.size()); }

 private:
  enum class Origem { Arquivo, Memoria };
  struct Entrada;

  void limpar();
  // Reads a signed file as DER, else as base64 text (8-bit or UTF-16); -401 or -30002 on failure.
  static std::int32_t abrirArquivo(const std::string& caminho, std::optional<SignedMessage>& mensagem);
  std::int32_t percorrerAssinantes(const SignedMessage& mensagem, const Entrada& entrada);
  void processarAssinante(const SignedMessage& mensagem, int indice, const Entrada& entrada,
                          std::span<const std::uint8_t> original, VerifierStatus& registro);
  void lerAtributos(const SignedMessage& mensagem, int indice, VerifierStatus& registro) const;
  void lerCarimbo(const SignedMessage& mensagem, int indice, VerifierStatus& registro) const;
  void avaliarCertificado(const SignedMessage& mensagem, crypt::X509Ptr certificado, Origem origem,
                          VerifierStatus& registro);
  void avaliarVeredictos(Certificate& modelo, Origem origem, VerifierStatus& registro) const;

  std::vector<VerifierStatus> registros_;
  std::vector<ZovX509CRL> listaCrl_;
  std::int32_t formatoMemoria_ = 0;
};

}  // namespace qz
