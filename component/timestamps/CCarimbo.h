#pragma once
// The Carimbo automation class: one signature's timestamp for a caller. Thin: every answer comes
// from the shared CarimboTempo record it holds, which it never changes. An object created through
// its class holds no record.
#include <memory>
#include <span>

#include "component/frame/AutomationObject.h"
#include "component/timestamps/CarimboTempo.h"
#include "component/timestamps/ICarimbo.h"

namespace qz {

class CCarimbo final : public frame::AutomationObject<CCarimbo, ICarimbo> {
 public:
  // Integer answer of an object without a record (and of content getters without content); also
  // the failing result of getVersao on a record without content (0xFFFF8AB1).
  static constexpr std::int32_t kSemRegistro = -30031;

  static std::span<const frame::DispatchEntry> dispatchTable();

  // A new object sharing `record`, with the one reference its caller owns; null when memory runs out.
  static ICarimbo* createWithRecord(std::shared_ptr<CarimboTempo> record);

  HRESULT getCertificadoCarimbadora(ICertificado** __certificado) override;
  HRESULT getStatus(std::int32_t* __status) override;
  HRESULT getDataUTC(BSTR* __retorno) override;
  HRESULT getDataCalculada(BSTR* __retorno) override;
  HRESULT getVersao(std::int32_t* __status) override;
  HRESULT getTSAHash(BSTR* __retorno) override;
  HRESULT getNumeroSerial(BSTR* __retorno) override;
  HRESULT getPolitica(BSTR* __retorno) override;
  HRESULT isOrdering(std::int32_t* __retorno) override;
  HRESULT getNonce(std::int32_t* __retorno) override;
  HRESULT getAccuracyMicrosegundos(BSTR* __retorno) override;
  HRESULT getAccuracyMilisegundos(BSTR* __retorno) override;
  HRESULT getAccuracySegundos(BSTR* __retorno) override;

 private:
  friend class frame::AutomationObject<CCarimbo, ICarimbo>;
  CCarimbo() = default;
  ~CCarimbo() = default;

  // The record's content, when there is a record and it has content.
  const TstInfo* conteudo() const noexcept { return carimbo_ ? carimbo_->info() : nullptr; }
  template <class F>
  HRESULT textoDoConteudo(BSTR* out, F campo);
  template <class F>
  HRESULT inteiroDoConteudo(std::int32_t* out, F campo);

  std::shared_ptr<const CarimboTempo> carimbo_;
};

}  // namespace qz
