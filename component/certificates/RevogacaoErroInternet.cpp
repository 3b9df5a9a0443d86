/*
 * Maps the HTTP client's error kinds and final status codes onto the revocation result codes used
 * by baixarCRL. Anything without its own mapping becomes -702.
 */
#include "component/certificates/RevogacaoErroInternet.h"

#include "component/certificates/RevogacaoCodigos.h"

namespace qz::revogacao {

std::int32_t codigoErroInternet(net::NetError erro) {
  using net::NetError;
  switch (erro) {
    case NetError::None: return kSucesso;
    case NetError::Timeout: return kTempoEsgotado;
    case NetError::CannotConnect: return kNaoConecta;
    case NetError::InvalidUrl: return kUrlInvalida;
    case NetError::ConnectionAborted: return kConexaoInterrompida;
    case NetError::ConnectionReset: return kConexaoReiniciada;
    case NetError::ClientCertificateNeeded: return kCertificadoClienteExigido;
    case NetError::InvalidResponse: return kRespostaInvalida;
    case NetError::RedirectFailed: return kRedirecionamento;
    case NetError::Internal: return kErroInterno;
    // Name-resolution failures, unsupported schemes and oversized bodies have no code of their own
    // and share -702.
    case NetError::NameNotResolved:
    case NetError::UnsupportedScheme:
    case NetError::TooLarge:
    case NetError::Other: return kErroInternet;
  }
  // Reached only for a NetError value outside the listed enumerators.
  return kErroInternet;
}

std::int32_t codigoStatusHttp(long status) {
  switch (status) {
    case 200: return kSucesso;
    case 401: return kHttp401;
    case 403: return kHttp403;
    case 404: return kHttp404;
    case 407: return kHttp407;
    case 500: return kHttp500;
    // Any status other than 200, such as a redirect or 204, gives -702.
    default: return kErroInternet;
  }
}

}  // namespace qz::revogacao
