/*
 * Verifies a revocation list's signature against candidate issuers chosen by name: the given
 * certificate first, then the user's CA and Root stores. The list is installed in the CA store
 * only when one candidate's key verifies it. The store's add result is then mapped onto
 * ResultadoInstalacao.
 */
#include "component/certificates/RevogacaoInstalacao.h"

#include <openssl/err.h>

#include "platform/store/CertStore.h"

namespace qz::revogacao {
namespace {

bool assinadaPor(const X509_CRL* lista, const X509* emissor) {
  EVP_PKEY* chave = X509_get0_pubkey(emissor);
  // X509_CRL_verify gives 1 only for a good signature; 0 and negative error values both count as
  // not signed.
  return chave != nullptr && X509_CRL_verify(const_cast<X509_CRL*>(lista), chave) == 1;
}

}  // namespace

AssinaturaCRL verificarAssinaturaCRL(const X509_CRL* lista, const X509* certificado) {
  if (lista == nullptr) return AssinaturaCRL::Invalida;
  const X509_NAME* nomeEmissor = X509_CRL_get_issuer(lista);
  bool algumCandidato = false;
  AssinaturaCRL resultado = AssinaturaCRL::EmissorDesconhecido;
  // The given certificate is tried first, so a list it signed is accepted without opening any
  // store.
  if (certificado != nullptr && X509_NAME_cmp(X509_get_subject_name(certificado), nomeEmissor) == 0) {
    algumCandidato = true;
    if (assinadaPor(lista, certificado)) resultado = AssinaturaCRL::Valida;
  }
  for (const char* nome : {"ca", "root"}) {
    if (resultado == AssinaturaCRL::Valida) break;
    const auto repositorio = store::CertStore::open(store::StoreLocation::CurrentUser, nome);
    // A store that does not open is skipped, unlike in localizarEmissor, and simply adds no
    // candidates.
    if (!repositorio) continue;
    for (const auto& candidato : repositorio->certificates()) {
      if (X509_NAME_cmp(X509_get_subject_name(candidato.certificate.get()), nomeEmissor) != 0) continue;
      algumCandidato = true;
      if (assinadaPor(lista, candidato.certificate.get())) {
        resultado = AssinaturaCRL::Valida;
        break;
      }
    }
  }
  ERR_clear_error();
  if (resultado == AssinaturaCRL::Valida) return resultado;
  // Example: if two CA certificates carry the list's issuer name but neither key verifies it, the
  // answer is Invalida; with no certificate of that name anywhere, it is EmissorDesconhecido.
  return algumCandidato ? AssinaturaCRL::Invalida : AssinaturaCRL::EmissorDesconhecido;
}

ResultadoInstalacao instalarCRL(const X509_CRL* lista, const X509* certificado) {
  switch (verificarAssinaturaCRL(lista, certificado)) {
    case AssinaturaCRL::Invalida: return ResultadoInstalacao::AssinaturaInvalida;
    case AssinaturaCRL::EmissorDesconhecido: return ResultadoInstalacao::EmissorDesconhecido;
    case AssinaturaCRL::Valida: break;
  }
  auto repositorio = store::CertStore::open(store::StoreLocation::CurrentUser, "ca");
  // The CA store is reopened after verification, and a failure to open it counts as Falhou.
  if (!repositorio) return ResultadoInstalacao::Falhou;
  switch (repositorio->addCrl(lista)) {
    case store::AddResult::Added: return ResultadoInstalacao::Instalada;
    case store::AddResult::AlreadyExists: return ResultadoInstalacao::JaExistia;
    case store::AddResult::Failed: break;
  }
  return ResultadoInstalacao::Falhou;
}

}  // namespace qz::revogacao
