#pragma once
// IRepositorio: one named certificate store of the user or of the machine. Slot order and dispatch
// identifiers are part of the binary interface.
#include "component/certificates/ICertificado.h"
#include "component/frame/ClassIds.h"
#include "platform/com/ComTypes.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
struct IRepositorio : IDispatch {
  static constexpr GUID iid = qz::ids::IID_IRepositorio;

  virtual HRESULT finalize() = 0;                                                          // slot 7, dispid 1
  virtual HRESULT inicialize(BSTR __local, std::int32_t __armazenamento) = 0;              // slot 8, dispid 2
  virtual HRESULT adicionar(BSTR __certificado, std::int32_t __FLAG, std::int32_t* __retorno) = 0;  // slot 9, dispid 3
  virtual HRESULT adicionarDoArquivo(BSTR __arquivo, std::int32_t* __retorno) = 0;         // slot 10, dispid 4
  virtual HRESULT getCertificado(std::int32_t __i, ICertificado** __certificado) = 0;      // slot 11, dispid 5
  virtual HRESULT getCountCertificados(std::int32_t* __retorno) = 0;                       // slot 12, dispid 6
  virtual HRESULT getCertificadoBase64(std::int32_t __i, BSTR* __strCertBase64) = 0;       // slot 13, dispid 7
  virtual HRESULT existeCartaoLeitora(std::int32_t* __retorno) = 0;                        // slot 14, dispid 8
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
