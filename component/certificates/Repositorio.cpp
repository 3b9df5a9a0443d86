/*
 * Repositorio holds an optional opened store and a list of its thumbprints taken at inicialize.
 * Index-based reads go through that list and look the certificate up again by thumbprint.
 * Additions write to the store without refreshing the list, so an added certificate is listed only
 * after the next inicialize.
 */
#include "component/certificates/Repositorio.h"

#include <variant>

#include "component/certificates/RepositorioArquivo.h"
#include "component/certificates/RepositorioCodigos.h"
#include "component/certificates/RepositorioImportacao.h"
#include "component/frame/Base64.h"
#include "component/frame/HexText.h"
#include "platform/scard/SmartCardPresence.h"
#include "platform/store/Thumbprint.h"

namespace qz {

using namespace repositorio;

void Repositorio::finalize() {
  hashes_.clear();
  armazem_.reset();
}

void Repositorio::inicialize(const std::string& nome, std::int32_t armazenamento) {
  // Clearing first means that any early return below leaves neither a store nor a list.
  finalize();
  if (nome.empty()) return;
  if (armazenamento != 0 && armazenamento != 1) return;
  Armazem armazem;
  armazem.nome = nome;
  armazem.local = armazenamento == 0 ? store::StoreLocation::CurrentUser : store::StoreLocation::LocalMachine;
  armazem.handle = store::CertStore::open(armazem.local, nome);
  if (armazem.handle) {
    for (const auto& stored : armazem.handle->certificates()) hashes_.push_back(store::thumbprintHex(stored.thumbprint));
  }
  armazem_ = std::move(armazem);
}

std::optional<std::string> Repositorio::hash(std::int32_t i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= hashes_.size()) return std::nullopt;
  return hashes_[static_cast<std::size_t>(i)];
}

std::int32_t Repositorio::adicionar(const std::string& certificado, std::int32_t flag) {
  // The checks run in this order, so an unknown flag with an open store gives -1001 without
  // decoding anything.
  if (!armazem_) return kSemArmazem;
  if (!armazem_->handle) return kArmazemNaoAbre;
  std::vector<std::uint8_t> der;
  switch (flag) {
    case 0: {
      auto lido = lerArquivo(certificado);
      if (const auto* status = std::get_if<std::int32_t>(&lido)) return *status;
      der = std::move(std::get<std::vector<std::uint8_t>>(lido));
      break;
    }
    case 1: {
      auto bytes = hexDecode(certificado);
      if (!bytes) return kHexInvalido;
      der = std::move(*bytes);
      break;
    }
    case 2:
      der = base64Decode(certificado);
      if (der.empty()) return kBase64Vazio;
      break;
    default:
      return kCertificadoRecusado;
  }
  return armazem_->handle->addCertificate(der, store::AddDisposition::Always) == store::AddResult::Added
             ? kSucesso
             : kCertificadoRecusado;
}

std::int32_t Repositorio::adicionarDoArquivo(const std::string& arquivo) {
  if (!armazem_) return kSemArmazem;
  // This needs a recorded store but not its handle, because the import opens the user's stores by
  // record type itself.
  return importarArquivo(arquivo);
}

std::string Repositorio::certificadoBase64(std::int32_t i) const {
  const auto h = hash(i);
  if (!armazem_ || !armazem_->handle || !h) return {};
  // The listed hex text is turned back into a thumbprint and looked up. A certificate removed from
  // the store since inicialize therefore yields the empty text.
  const auto thumbprint = store::thumbprintFromFileStem(*h);
  if (!thumbprint) return {};
  const auto stored = armazem_->handle->findCertificate(*thumbprint);
  if (!stored) return {};
  return base64Encode(stored->der);
}

std::int32_t Repositorio::existeCartaoLeitora() const {
  if (!armazem_) return kSemArmazem;
  // The store is only a precondition here; the card check does not use it.
  return scard::smartCardPresent() ? kSucesso : kSemCartao;
}

}  // namespace qz
