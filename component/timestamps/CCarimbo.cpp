/*
 * Exposes a shared timestamp record to automation callers. kDispatch maps each method name to its
 * dispatch number and to the invoker that calls the matching ICarimbo method. Each getter reads
 * carimbo_ directly, or reads its TstInfo content through conteudo(), and hands the answer to
 * frame::textResult or frame::intResult. A missing record or missing content answers the empty
 * text or kSemRegistro. getVersao is the exception: for a record without content it returns
 * kSemRegistro as the call's result.
 */
#include "component/timestamps/CCarimbo.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "component/certificates/CCertificado.h"
#include "component/frame/CallingPattern.h"

namespace qz {
namespace {

using frame::DispatchEntry;
using frame::invokeMethod;

// Dispatch numbers run 1 to 13 in declaration order. If the array size were larger than the number
// of entries, the extra slots would be silently value-initialised at the end.
const std::array<DispatchEntry, 13> kDispatch = {{
    {u"getCertificadoCarimbadora", 1, &invokeMethod<&ICarimbo::getCertificadoCarimbadora>},
    {u"getStatus", 2, &invokeMethod<&ICarimbo::getStatus>},
    {u"getDataUTC", 3, &invokeMethod<&ICarimbo::getDataUTC>},
    {u"getDataCalculada", 4, &invokeMethod<&ICarimbo::getDataCalculada>},
    {u"getVersao", 5, &invokeMethod<&ICarimbo::getVersao>},
    {u"getTSAHash", 6, &invokeMethod<&ICarimbo::getTSAHash>},
    {u"getNumeroSerial", 7, &invokeMethod<&ICarimbo::getNumeroSerial>},
    {u"getPolitica", 8, &invokeMethod<&ICarimbo::getPolitica>},
    {u"isOrdering", 9, &invokeMethod<&ICarimbo::isOrdering>},
    {u"getNonce", 10, &invokeMethod<&ICarimbo::getNonce>},
    {u"getAccuracyMicrosegundos", 11, &invokeMethod<&ICarimbo::getAccuracyMicrosegundos>},
    {u"getAccuracyMilisegundos", 12, &invokeMethod<&ICarimbo::getAccuracyMilisegundos>},
    {u"getAccuracySegundos", 13, &invokeMethod<&ICarimbo::getAccuracySegundos>},
}};

// An accuracy component as signed decimal text; the empty text when the token does not carry it.
std::string textoDe(const std::optional<std::int32_t>& valor) { return valor ? std::to_string(*valor) : std::string(); }

}  // namespace

// The span views the namespace-scope array, so it stays valid for the life of the program.
std::span<const DispatchEntry> CCarimbo::dispatchTable() { return kDispatch; }

// createOwned may give null when memory runs out, and the record is attached only to an object
// that exists. The shared_ptr converts to the const pointer the object keeps, so the object cannot
// change the record.
ICarimbo* CCarimbo::createWithRecord(std::shared_ptr<CarimboTempo> record) {
  CCarimbo* object = createOwned();
  if (object == nullptr) return nullptr;
  object->carimbo_ = std::move(record);
  return object;
}

// Shared by the text getters of the content: a missing record or missing content gives the empty
// text without calling campo.
template <class F>
HRESULT CCarimbo::textoDoConteudo(BSTR* out, F campo) {
  return frame::textResult(out, [&]() -> std::string {
    const TstInfo* info = conteudo();
    return info != nullptr ? campo(*info) : std::string();
  });
}

// Shared by the integer getters of the content: a missing record or missing content gives
// kSemRegistro without calling campo.
template <class F>
HRESULT CCarimbo::inteiroDoConteudo(std::int32_t* out, F campo) {
  return frame::intResult(out, [&]() -> std::int32_t {
    const TstInfo* info = conteudo();
    return info != nullptr ? campo(*info) : kSemRegistro;
  }, kSemRegistro);
}

HRESULT CCarimbo::getCertificadoCarimbadora(ICertificado** __certificado) {
  if (__certificado == nullptr) return E_POINTER;
  *__certificado = nullptr;
  try {
    const Certificate* autoridade = carimbo_ ? carimbo_->certificadoCarimbadora() : nullptr;
    if (autoridade != nullptr) *__certificado = CCertificado::createWithThumbprint(autoridade->idCertificado());
  } catch (...) {
    *__certificado = nullptr;
  }
  return S_OK;
}

HRESULT CCarimbo::getStatus(std::int32_t* __status) {
  // The status comes from the record as it is now, so it can reflect a later confereHash mismatch
  // on the same shared record.
  return frame::intResult(__status, [&] { return carimbo_ ? carimbo_->status() : kSemRegistro; }, kSemRegistro);
}

HRESULT CCarimbo::getDataUTC(BSTR* __retorno) {
  return frame::textResult(__retorno, [&] { return carimbo_ ? carimbo_->dataUTC() : std::string(); });
}

HRESULT CCarimbo::getDataCalculada(BSTR* __retorno) {
  return frame::textResult(__retorno, [&] { return carimbo_ ? carimbo_->dataCalculada() : std::string(); });
}

// The one method whose failure is the call's own result: a record without content has no version
// to give, and the call fails with -30031 leaving __status as it was.
HRESULT CCarimbo::getVersao(std::int32_t* __status) {
  if (__status == nullptr) return E_POINTER;
  if (!carimbo_) {
    *__status = kSemRegistro;
    return S_OK;
  }
  const TstInfo* info = carimbo_->info();
  if (info == nullptr) return static_cast<HRESULT>(kSemRegistro);
  *__status = info->versao;
  return S_OK;
}

HRESULT CCarimbo::getTSAHash(BSTR* __retorno) {
  return textoDoConteudo(__retorno, [](const TstInfo& i) { return i.hashTsaTexto(); });
}

HRESULT CCarimbo::getNumeroSerial(BSTR* __retorno) {
  return textoDoConteudo(__retorno, [](const TstInfo& i) {
    // A serial number of 0 gives the empty text, the same answer as a token without content.
    return i.numeroSerial != 0 ? std::to_string(i.numeroSerial) : std::string();
  });
}

HRESULT CCarimbo::getPolitica(BSTR* __retorno) {
  return textoDoConteudo(__retorno, [](const TstInfo& i) { return i.politica; });
}

HRESULT CCarimbo::isOrdering(std::int32_t* __retorno) {
  // The ordering flag as an integer: 1 when set, 0 otherwise.
  return inteiroDoConteudo(__retorno, [](const TstInfo& i) { return i.ordering ? 1 : 0; });
}

// A token without a nonce answers 0.
HRESULT CCarimbo::getNonce(std::int32_t* __retorno) {
  return inteiroDoConteudo(__retorno, [](const TstInfo& i) { return i.nonce.value_or(0); });
}

HRESULT CCarimbo::getAccuracyMicrosegundos(BSTR* __retorno) {
  // For example, a token carrying 500 microseconds answers "500", and one without that component
  // answers "".
  return textoDoConteudo(__retorno, [](const TstInfo& i) { return textoDe(i.accuracyMicrosegundos); });
}

HRESULT CCarimbo::getAccuracyMilisegundos(BSTR* __retorno) {
  return textoDoConteudo(__retorno, [](const TstInfo& i) { return textoDe(i.accuracyMilisegundos); });
}

HRESULT CCarimbo::getAccuracySegundos(BSTR* __retorno) {
  return textoDoConteudo(__retorno, [](const TstInfo& i) { return textoDe(i.accuracySegundos); });
}

}  // namespace qz
