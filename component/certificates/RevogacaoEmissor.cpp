/*
 * Finds a certificate's issuer in the current user's stores and, through that issuer, its
 * installed revocation list, checked for time validity at the moment of the call.
 * localizarCrlDoEmissor relies on localizarEmissor. existeCRL wraps the search for callers that
 * need only the code, turning bad_alloc into -1.
 */
#include "component/certificates/RevogacaoEmissor.h"

#include <openssl/err.h>

#include <ctime>
#include <new>
#include <optional>

#include "component/certificates/RevogacaoCodigos.h"
#include "component/certificates/RevogacaoCriterios.h"
#include "platform/store/CertStore.h"

namespace qz {
namespace revogacao {
namespace {

using store::CertStore;
using store::StoreLocation;

// The issuer in one store, or null.
crypt::X509Ptr emissorNoRepositorio(const CertStore& repositorio, const X509* certificado) {
  const X509_NAME* nomeEmissor = X509_get_issuer_name(certificado);
  crypt::X509Ptr primeiro;
  for (auto& candidato : repositorio.certificates()) {
    // A name match only selects a candidate. A candidate whose key verifies the signature is
    // returned at once; otherwise the first name match is kept as the fallback.
    if (X509_NAME_cmp(X509_get_subject_name(candidato.certificate.get()), nomeEmissor) != 0) continue;
    EVP_PKEY* chave = X509_get0_pubkey(candidato.certificate.get());
    if (chave != nullptr && X509_verify(const_cast<X509*>(certificado), chave) == 1) {
      return std::move(candidato.certificate);
    }
    if (!primeiro) primeiro = std::move(candidato.certificate);
  }
  ERR_clear_error();
  return primeiro;
}

}  // namespace

std::int32_t localizarEmissor(const X509* certificado, crypt::X509Ptr& emissor) {
  // A store that fails to open ends the search with -201, even if the other store could have held
  // the issuer.
  for (const char* nome : {"ca", "root"}) {
    const auto repositorio = CertStore::open(StoreLocation::CurrentUser, nome);
    if (!repositorio) return kRepositorioNaoAbre;
    if (auto achado = emissorNoRepositorio(*repositorio, certificado)) {
      emissor = std::move(achado);
      return kSucesso;
    }
  }
  // In the self-issued fallback, the reference count is raised so that the returned handle owns
  // its own reference and the caller's certificate stays valid.
  if (X509_NAME_cmp(X509_get_subject_name(certificado), X509_get_issuer_name(certificado)) == 0) {
    X509_up_ref(const_cast<X509*>(certificado));
    emissor.reset(const_cast<X509*>(certificado));
    return kSucesso;
  }
  return kEmissorNaoEncontrado;
}

std::int32_t localizarCrlDoEmissor(const X509* certificado, crypt::X509CrlPtr& lista) {
  crypt::X509Ptr emissor;
  if (const auto r = localizarEmissor(certificado, emissor); r != kSucesso) return r;
  const auto repositorio = CertStore::open(StoreLocation::CurrentUser, "ca");
  if (!repositorio) return kRepositorioNaoAbre;
  auto achada = repositorio->findCrlIssuedBy(emissor.get());
  ERR_clear_error();
  if (!achada) return kSemCRL;
  // An expired or not-yet-valid list is reported, not returned, so `lista` changes only when the
  // result is 1.
  if (const auto r = validadeTemporal(achada->crl.get(), std::time(nullptr)); r != kSucesso) return r;
  lista = std::move(achada->crl);
  return kSucesso;
}

}  // namespace revogacao

std::int32_t existeCRL(const X509* contexto) {
  if (contexto == nullptr) return revogacao::kSemCertificado;
  try {
    crypt::X509CrlPtr lista;
    return revogacao::localizarCrlDoEmissor(contexto, lista);
  } catch (const std::bad_alloc&) {
    return revogacao::kSemMemoria;
  }
}

}  // namespace qz
