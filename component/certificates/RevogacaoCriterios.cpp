/*
 * Checks a revocation list before it judges a certificate: time validity, scope under the issuing
 * distribution point extension, and issuer match by encoded name. It then looks up the serial
 * number and records the revocation details in EstadoRevogacao. Each failed OpenSSL decode clears
 * the error queue so that later calls see no leftover error. The functions are independent and
 * callers chain them.
 */
#include "component/certificates/RevogacaoCriterios.h"

#include <openssl/err.h>

#include <cstdio>

#include "component/certificates/RevogacaoCodigos.h"
#include "platform/crypt/Asn1TimeFields.h"

namespace qz::revogacao {
namespace {

using IdpPtr = std::unique_ptr<ISSUING_DIST_POINT, crypt::OpenSslDeleter<ISSUING_DIST_POINT_free>>;

// Gives an empty vector when the name is null or cannot be encoded; mesmoEmissor treats empty as
// no match, so two unencodable names never compare equal.
std::vector<std::uint8_t> nomeCodificado(const X509_NAME* nome) {
  const unsigned char* der = nullptr;
  std::size_t length = 0;
  if (nome == nullptr || X509_NAME_get0_der(const_cast<X509_NAME*>(nome), &der, &length) != 1) return {};
  return std::vector<std::uint8_t>(der, der + length);
}

bool ehAC(const X509* certificado) {
  return (X509_get_extension_flags(const_cast<X509*>(certificado)) & EXFLAG_CA) != 0;
}

// One of the full names of `ponto` is among the full names of the certificate's distribution points.
bool pontoDoCertificado(const DIST_POINT_NAME* ponto, const X509* certificado) {
  // Only a full-name point (type 0) can match; a relative name or a missing name list gives no
  // match.
  if (ponto->type != 0 || ponto->name.fullname == nullptr) return false;
  int critico = 0;
  const crypt::CrlDistPointsPtr pontos(static_cast<CRL_DIST_POINTS*>(
      X509_get_ext_d2i(certificado, NID_crl_distribution_points, &critico, nullptr)));
  // A certificate without a CRL distribution points extension cannot be covered by a list
  // restricted to a named point.
  if (!pontos) {
    ERR_clear_error();
    return false;
  }
  for (int i = 0; i < sk_DIST_POINT_num(pontos.get()); ++i) {
    const DIST_POINT* dp = sk_DIST_POINT_value(pontos.get(), i);
    if (dp == nullptr || dp->distpoint == nullptr || dp->distpoint->type != 0) continue;
    const GENERAL_NAMES* nomes = dp->distpoint->name.fullname;
    for (int a = 0; a < sk_GENERAL_NAME_num(nomes); ++a) {
      // One equal name between the two lists is enough. With m certificate names and n list names,
      // up to m×n comparisons are made per point.
      for (int b = 0; b < sk_GENERAL_NAME_num(ponto->name.fullname); ++b) {
        if (GENERAL_NAME_cmp(sk_GENERAL_NAME_value(nomes, a), sk_GENERAL_NAME_value(ponto->name.fullname, b)) == 0) {
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

std::int32_t validadeTemporal(const X509_CRL* lista, std::time_t instante) {
  const ASN1_TIME* inicio = X509_CRL_get0_lastUpdate(lista);
  // ASN1_TIME_cmp_time_t gives -2 for a malformed time, so a missing or bad thisUpdate makes the
  // list not yet valid.
  const int antes = inicio == nullptr ? -2 : ASN1_TIME_cmp_time_t(inicio, instante);
  if (antes == -2 || antes > 0) return kCrlAindaNaoValida;
  const ASN1_TIME* termino = X509_CRL_get0_nextUpdate(lista);
  if (termino == nullptr) return kSucesso;
  const int depois = ASN1_TIME_cmp_time_t(termino, instante);
  // Example: with nextUpdate at 10:00 and instante at 10:01, depois is -1, giving -704; at exactly
  // 10:00 depois is 0 and the list is still current.
  if (depois == -2 || depois < 0) return kCrlExpirada;
  return kSucesso;
}

bool listaValidaParaCertificado(const X509_CRL* lista, const X509* certificado) {
  if (lista == nullptr || certificado == nullptr) return false;
  int critico = 0;
  const IdpPtr idp(static_cast<ISSUING_DIST_POINT*>(
      X509_CRL_get_ext_d2i(lista, NID_issuing_distribution_point, &critico, nullptr)));
  if (!idp) {
    ERR_clear_error();
    // critico is -1 only when the extension is absent. A repeated extension (-2) or a present but
    // undecodable one leaves another value, and the list then admits nothing.
    return critico == -1;  // absent: the list covers every certificate of its issuer
  }
  // A list limited to attribute certificates never covers the certificate passed here.
  if (idp->onlyattr > 0) return false;
  if (idp->onlyuser > 0 && ehAC(certificado)) return false;
  if (idp->onlyCA > 0 && !ehAC(certificado)) return false;
  if (idp->distpoint != nullptr && !pontoDoCertificado(idp->distpoint, certificado)) return false;
  return true;
}

bool mesmoEmissor(const X509_CRL* lista, const X509* certificado) {
  if (lista == nullptr || certificado == nullptr) return false;
  const auto a = nomeCodificado(X509_CRL_get_issuer(lista));
  const auto b = nomeCodificado(X509_get_issuer_name(certificado));
  return !a.empty() && a == b;
}

std::int32_t testarRevogacao(const X509* certificado, const X509_CRL* lista, EstadoRevogacao& estado) {
  X509_REVOKED* entrada = nullptr;
  // The lookup sorts the list's entries once (under OpenSSL's own lock); the list is not otherwise changed.
  const int achou =
      X509_CRL_get0_by_serial(const_cast<X509_CRL*>(lista), &entrada, X509_get0_serialNumber(certificado));
  // When the serial is not listed, estado is left untouched and the certificate passes.
  if (achou == 0 || entrada == nullptr) return kSucesso;

  // The date is recorded only if it converts to fields. An unconvertible date leaves dataRevogacao
  // as it was, while the result is still -901.
  if (const auto campos = crypt::asn1TimeToFields(X509_REVOKED_get0_revocationDate(entrada))) {
    estado.dataRevogacao.emplace(*campos);
  }
  for (int i = 0; i < X509_REVOKED_get_ext_count(entrada); ++i) {
    X509_EXTENSION* extensao = X509_REVOKED_get_ext(entrada, i);
    if (OBJ_obj2nid(X509_EXTENSION_get_object(extensao)) != NID_crl_reason) continue;
    const ASN1_OCTET_STRING* valor = X509_EXTENSION_get_data(extensao);
    const int n = ASN1_STRING_length(valor);
    if (n <= 0) continue;
    char hex[3];
    // Only the last content byte is taken. The extension data is a DER ENUMERATED, so the bytes 0A
    // 01 01 give "01". A later reason extension overwrites an earlier one.
    std::snprintf(hex, sizeof hex, "%.2X", ASN1_STRING_get0_data(valor)[n - 1]);
    estado.motivoRevogacao = hex;
  }
  return kRevogado;
}

}  // namespace qz::revogacao
