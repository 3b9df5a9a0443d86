#pragma once
// ICarimbo: reading one signature's timestamp. Slot order is part of the binary interface.
#include "component/certificates/ICertificado.h"
#include "component/frame/ClassIds.h"
#include "platform/com/ComTypes.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
struct ICarimbo : IDispatch {
  static constexpr GUID iid = qz::ids::IID_ICarimbo;

  virtual HRESULT getCertificadoCarimbadora(ICertificado** __certificado) = 0;  // slot 7, dispid 1
  virtual HRESULT getStatus(std::int32_t* __status) = 0;                        // slot 8, dispid 2
  virtual HRESULT getDataUTC(BSTR* __retorno) = 0;                              // slot 9, dispid 3
  virtual HRESULT getDataCalculada(BSTR* __retorno) = 0;                        // slot 10, dispid 4
  virtual HRESULT getVersao(std::int32_t* __status) = 0;                        // slot 11, dispid 5
  virtual HRESULT getTSAHash(BSTR* __retorno) = 0;                              // slot 12, dispid 6
  virtual HRESULT getNumeroSerial(BSTR* __retorno) = 0;                         // slot 13, dispid 7
  virtual HRESULT getPolitica(BSTR* __retorno) = 0;                             // slot 14, dispid 8
  virtual HRESULT isOrdering(std::int32_t* __retorno) = 0;                      // slot 15, dispid 9
  virtual HRESULT getNonce(std::int32_t* __retorno) = 0;                        // slot 16, dispid 10
  virtual HRESULT getAccuracyMicrosegundos(BSTR* __retorno) = 0;                // slot 17, dispid 11
  virtual HRESULT getAccuracyMilisegundos(BSTR* __retorno) = 0;                 // slot 18, dispid 12
  virtual HRESULT getAccuracySegundos(BSTR* __retorno) = 0;                     // slot 19, dispid 13
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
