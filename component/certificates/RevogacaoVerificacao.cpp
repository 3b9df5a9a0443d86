/*
 * Decides whether a certificate is revoked against a revocation list held in an EstadoRevogacao,
 * and lets a caller offer a list for it to hold. verificarCRL picks one of three paths by whether
 * a verification date was given and whether a list is already held. Each path that passes its
 * checks ends in testarRevogacao on the chosen list. oferecerCRL and the store path replace
 * estado.lcr, so a later dateless verificarCRL reuses that list. Running out of memory on any path
 * becomes kSemMemoria.
 */
#include "component/certificates/RevogacaoVerificacao.h"

#include <ctime>
#include <memory>
#include <new>

#include "component/certificates/RevogacaoCodigos.h"
#include "component/certificates/RevogacaoCriterios.h"
#include "component/certificates/RevogacaoEmissor.h"
#include "component/certificates/RevogacaoInstalacao.h"
#include "platform/time/CalendarFields.h"
#include "platform/time/DateTextParser.h"

namespace qz {
namespace {

using namespace revogacao;

// Case A: the held list, at the caller's verification date.
std::int32_t verificarNaData(const X509* contexto, const std::string& dataVerifica, EstadoRevogacao& estado) {
  // Without a held list there is nothing to check at a past date; the store is not consulted on
  // this path.
  if (!estado.lcr || estado.lcr->contexto() == nullptr) return kSemCRL;
  // The text is parsed into calendar fields and then read as UTC; a failure at either step gives
  // kDataInvalida.
  const auto campos = timefmt::parseDateTimeText(dataVerifica);
  if (!campos) return kDataInvalida;
  const auto instante = timefmt::utcFieldsToTime(*campos);
  if (!instante) return kDataInvalida;
  const X509_CRL* lista = estado.lcr->contexto();
  if (const auto r = validadeTemporal(lista, *instante); r != kSucesso) return r;
  // A held list whose scope or issuer name does not match this certificate counts as no list, yet
  // it stays held.
  if (!listaValidaParaCertificado(lista, contexto) || !mesmoEmissor(lista, contexto)) return kSemCRL;
  return testarRevogacao(contexto, lista, estado);
}

// Case B: the issuer's current list from the store becomes the held list.
std::int32_t verificarNoRepositorio(const X509* contexto, EstadoRevogacao& estado) {
  crypt::X509CrlPtr lista;
  if (const auto r = localizarCrlDoEmissor(contexto, lista); r != kSucesso) return r;
  std::unique_ptr<ZovX509CRL> registro;
  // Building the record re-decodes the list and reads its dates; a failure in either counts as no
  // list and leaves estado untouched.
  try {
    registro = std::make_unique<ZovX509CRL>(lista.get());
  } catch (const ZovX509CRLCreateException&) {
    return kSemCRL;
  } catch (const ZovX509FileTimeToSystemTimeException&) {
    return kSemCRL;
  }
  // The store's list becomes the held one, so the next dateless call takes case C instead of
  // searching the store again.
  estado.lcr = std::move(registro);
  return testarRevogacao(contexto, estado.lcr->contexto(), estado);
}

// Case C: the held list, now.
std::int32_t verificarListaAtual(const X509* contexto, EstadoRevogacao& estado) {
  const X509_CRL* lista = estado.lcr->contexto();
  // A record built from a null pointer holds no context, so a held record can still have no list.
  if (lista == nullptr) return kSemCRL;
  // The instant is the current time from std::time.
  if (const auto r = validadeTemporal(lista, std::time(nullptr)); r != kSucesso) return r;
  return testarRevogacao(contexto, lista, estado);
}

}  // namespace

std::int32_t oferecerCRL(const X509* contexto, const ZovX509CRL& oferecida, const std::string& dataVerifica,
                         EstadoRevogacao& estado) {
  // Every rejection returns before estado.lcr is touched, so a rejected offer keeps whatever list
  // was held before.
  try {
    const X509_CRL* lista = oferecida.contexto();
    if (contexto == nullptr || lista == nullptr) return kCrlDeOutroCertificado;
    if (!listaValidaParaCertificado(lista, contexto) || !mesmoEmissor(lista, contexto)) {
      return kCrlDeOutroCertificado;
    }
    const auto assinatura = verificarAssinaturaCRL(lista, contexto);
    // Only Invalida rejects; any other outcome lets the list be held, and only Valida also allows
    // installing it.
    if (assinatura == AssinaturaCRL::Invalida) return kCrlDeOutroCertificado;

    estado.lcr = std::make_unique<ZovX509CRL>(oferecida);
    // Installing happens only for a check at the present time, that is, with an empty date.
    if (dataVerifica.empty() && assinatura == AssinaturaCRL::Valida) {
      instalarCRL(lista, contexto);  // the outcome of the installation is not part of the result
    }
    return kSucesso;
  } catch (const std::bad_alloc&) {
    return kSemMemoria;
  }
}

std::int32_t verificarCRL(const X509* contexto, const std::string& dataVerifica, EstadoRevogacao& estado) {
  if (contexto == nullptr) return kSemCertificado;
  try {
    // The order of these tests decides the case: a date wins over a held list, and a held list
    // wins over the store.
    if (!dataVerifica.empty()) return verificarNaData(contexto, dataVerifica, estado);
    if (!estado.lcr) return verificarNoRepositorio(contexto, estado);
    return verificarListaAtual(contexto, estado);
  } catch (const std::bad_alloc&) {
    return kSemMemoria;
  }
}

}  // namespace qz
