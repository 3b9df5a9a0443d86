#pragma once
// ICRL: reading one certificate revocation list. Slot order is part of the binary interface.
#include "component/frame/ClassIds.h"
#include "platform/com/ComTypes.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
struct ICRL : IDispatch {
  static constexpr GUID iid = qz::ids::IID_ICRL;

  virtual HRESULT getDataInicio(BSTR* __retorno) = 0;                      // slot 7, dispid 1
  virtual HRESULT getDataTermino(BSTR* __retorno) = 0;                     // slot 8, dispid 2
  virtual HRESULT getAlgoritmoAssinatura(BSTR* __retorno) = 0;             // slot 9, dispid 3
  virtual HRESULT getEmissorCN(BSTR* __retorno) = 0;                       // slot 10, dispid 4
  virtual HRESULT getEmissorC(BSTR* __retorno) = 0;                        // slot 11, dispid 5
  virtual HRESULT getEmissorO(BSTR* __retorno) = 0;                        // slot 12, dispid 6
  virtual HRESULT getEmissorOU(BSTR* __retorno) = 0;                       // slot 13, dispid 7
  virtual HRESULT getEmissorL(BSTR* __retorno) = 0;                        // slot 14, dispid 8
  virtual HRESULT getEmissorS(BSTR* __retorno) = 0;                        // slot 15, dispid 9
  virtual HRESULT getEmissorE(BSTR* __retorno) = 0;                        // slot 16, dispid 10
  virtual HRESULT getEmissor(BSTR* __retorno) = 0;                         // slot 17, dispid 11
  virtual HRESULT getNumeroLista(std::int32_t* __retorno) = 0;             // slot 18, dispid 12
  virtual HRESULT getMultiplosEmissorOU(std::int32_t __indice, BSTR* __retorno) = 0;  // slot 19, dispid 13
  virtual HRESULT getVersao(std::int32_t* __retorno) = 0;                  // slot 20, dispid 14
  virtual HRESULT visualizarLCR(std::int32_t* __retorno) = 0;              // slot 21, dispid 15
  virtual HRESULT inicializar(BSTR __arquivo, std::int32_t* __retorno) = 0;  // slot 22, dispid 16
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
