#pragma once
// The CRL automation class: reads one revocation list for a caller. Thin: every answer comes from
// the ZovX509CRL record it owns.
#include <memory>
#include <span>

#include "component/crl/ICRL.h"
#include "component/crl/ZovX509CRL.h"
#include "component/frame/AutomationObject.h"

namespace qz {

// The private identity through which other objects of this component recognise a CRL object and
// reach its record (a Certificado given a list through setCRL).
inline constexpr GUID IID_CCRLRecord = {0x6C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};

class CCRL final : public frame::AutomationObject<CCRL, ICRL> {
 public:
  // The codes this class answers besides success.
  static constexpr std::int32_t kSemRegistro = -30031;

  static std::span<const frame::DispatchEntry> dispatchTable();

  // A new object holding a copy of `record`, with the one reference its caller owns.
  static ICRL* createWithRecord(const ZovX509CRL& record);
  // The record of a CRL object of this component; null for any other object or an empty object.
  static const ZovX509CRL* recordOf(IUnknown* object);

  HRESULT getDataInicio(BSTR* __retorno) override;
  HRESULT getDataTermino(BSTR* __retorno) override;
  HRESULT getAlgoritmoAssinatura(BSTR* __retorno) override;
  HRESULT getEmissorCN(BSTR* __retorno) override;
  HRESULT getEmissorC(BSTR* __retorno) override;
  HRESULT getEmissorO(BSTR* __retorno) override;
  HRESULT getEmissorOU(BSTR* __retorno) override;
  HRESULT getEmissorL(BSTR* __retorno) override;
  HRESULT getEmissorS(BSTR* __retorno) override;
  HRESULT getEmissorE(BSTR* __retorno) override;
  HRESULT getEmissor(BSTR* __retorno) override;
  HRESULT getNumeroLista(std::int32_t* __retorno) override;
  HRESULT getMultiplosEmissorOU(std::int32_t __indice, BSTR* __retorno) override;
  HRESULT getVersao(std::int32_t* __retorno) override;
  HRESULT visualizarLCR(std::int32_t* __retorno) override;
  HRESULT inicializar(BSTR __arquivo, std::int32_t* __retorno) override;

  HRESULT QueryInterface(const GUID& riid, void** out) override;

 private:
  friend class frame::AutomationObject<CCRL, ICRL>;
  CCRL() = default;
  ~CCRL() = default;

  // The record, when it holds a list; null otherwise.
  const ZovX509CRL* lista() const { return registro_ && registro_->temLista() ? registro_.get() : nullptr; }
  template <class F>
  HRESULT emissorTexto(BSTR* out, F field);

  std::unique_ptr<ZovX509CRL> registro_;
};

}  // namespace qz
