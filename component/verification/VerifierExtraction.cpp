// The verifier's operations on a signed file that do not verify every signer's certificate: writing
// the signed content out, and telling a detached signature from an attached one.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "component/verification/SignerAttributes.h"
#include "component/verification/Verifier.h"
#include "platform/shell/OpenWith.h"
#include "platform/store/AtomicFile.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

// A name taken from a signed file, when it is a plain file name: no folder separators, no control
// characters, not "." or ".." or empty. No value otherwise.
std::optional<std::string> nomeSimples(const std::string& nome) {
  for (const char c : nome) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return std::nullopt;
  }
  if (nome.find_first_not_of('.') == std::string::npos) return std::nullopt;
  return nome;
}

// The signed file's own name without its last extension (contrato.pdf.p7s gives contrato.pdf).
std::string nomeDoArquivoAssinado(const std::string& caminho) {
  const std::size_t barra = caminho.find_last_of("/\\");
  std::string nome = barra == std::string::npos ? caminho : caminho.substr(barra + 1);
  const std::size_t ponto = nome.rfind('.');
  if (ponto != std::string::npos && ponto > 0) nome.erase(ponto);
  return nome;
}

}  // namespace

std::int32_t Verifier::isDetachedFile(const std::string& caminho) {
  std::optional<SignedMessage> mensagem;
  if (const std::int32_t aberto = abrirArquivo(caminho, mensagem); aberto != 1) return aberto;
  if (mensagem->signerCount() < 0) return -30043;
  const auto conteudo = mensagem->content();
  return !conteudo || conteudo->empty() ? 1 : -30043;
}

std::int32_t Verifier::extractDocument(const std::string& caminho, const std::string& saida, std::int32_t modo,
                                       bool verificarAntes, std::int32_t sobrescrever) {
  if (caminho.empty()) return -401;
  if (verificarAntes) {
    const std::int32_t verificado = verifyFile(caminho, std::string(), 0);
    if (verificado != 1) return verificado;
    for (const auto& r : registros_) {
      if (r.statusAssinatura != 1) return r.statusAssinatura;
    }
  }
  std::optional<SignedMessage> mensagem;
  if (const std::int32_t aberto = abrirArquivo(caminho, mensagem); aberto != 1) return aberto;
  if (mensagem->signerCount() < 0) return -30007;
  const auto conteudo = mensagem->content();
  if (!conteudo) return -30007;

  if (modo == 1) {
    // A new folder of its own under the temporary folder; the name comes from the signer's
    // document-name attribute, which a stranger writes, so it is kept to a plain file name.
    auto nome = nomeSimples(textoDeAtributo(mensagem->signedAttribute(0, kOidNomeDocumento)));
    if (!nome) nome = nomeSimples(nomeDoArquivoAssinado(caminho));
    if (!nome) nome = "documento";
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return -30016;
    std::string modelo = (base / "zovXXXXXX").string();
    if (::mkdtemp(modelo.data()) == nullptr) return -30016;
    const auto alvo = std::filesystem::path(modelo) / text::ansiToUtf8(*nome);
    if (!store::writeFileAtomically(alvo, *conteudo, 0600)) return -30016;
    return shell::openWithAssociatedProgram(alvo) ? 1 : -30019;
  }

  const std::string destino = text::ansiToUtf8(saida);
  struct stat st {};
  if (sobrescrever == 0 && !destino.empty() && ::stat(destino.c_str(), &st) == 0) return -30008;
  if (destino.empty() || !store::writeFileAtomically(destino, *conteudo, 0644)) return -30016;
  return 1;
}

}  // namespace qz
