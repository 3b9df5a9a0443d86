#pragma once
// IAssinador: signing, co-signing and hashing. Slot order is part of the binary interface.
#include <cstdint>

#include "component/frame/ClassIds.h"
#include "platform/com/ComTypes.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
struct IAssinador : IDispatch {
  static constexpr GUID iid = qz::ids::IID_IAssinador;

  // slot 7, dispid 1
  virtual HRESULT assineArquivo(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hashCert, std::int32_t* __status) = 0;
  // slot 8, dispid 2
  virtual HRESULT coAssineArquivo(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hash, std::int32_t* __status) = 0;
  // slot 9, dispid 3: [out] __assinatura
  virtual HRESULT assineMem(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura, std::int32_t* __status) = 0;
  // slot 10, dispid 4
  virtual HRESULT retorneAssinaturaMem(BSTR* __retorno) = 0;
  // slot 11, dispid 5: [out] __assinatura
  virtual HRESULT coAssineMem(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura, std::int32_t* __status) = 0;
  // slot 12, dispid 6
  virtual HRESULT setDataHora(std::int32_t __dia, std::int32_t __mes, std::int32_t __ano, std::int32_t __hora,
                              std::int32_t __minutos, std::int32_t __segundos, std::int32_t __milisegundos,
                              std::int32_t* __retorno) = 0;
  // slot 13, dispid 7
  virtual HRESULT setFormatoDadosMemoria(std::int32_t __formato, std::int32_t* __retorno) = 0;
  // slot 14, dispid 8
  virtual HRESULT hashDoArquivo(BSTR __arquivo, BSTR* __retorno) = 0;
  // slot 15, dispid 9
  virtual HRESULT hashDados(BSTR __dados, std::int32_t __tamanho, BSTR* __retorno) = 0;
  // slot 16, dispid 10
  virtual HRESULT assineArquivoDetached(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hashCert,
                                        std::int32_t* __status) = 0;
  // slot 17, dispid 11: [in,out] __assinatura (its value is replaced, never read)
  virtual HRESULT assineMemDetached(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura,
                                    std::int32_t* __status) = 0;
  // slot 18, dispid 12
  virtual HRESULT setAddCrlCaminhoCert(std::int32_t __intAdicionar, std::int32_t* __retorno) = 0;
  // slot 19, dispid 13
  virtual HRESULT coAssineArquivoDetached(BSTR __arq, BSTR __original, BSTR __caminho, BSTR __descricao,
                                          BSTR __hashCert, std::int32_t* __status) = 0;
  // slot 20, dispid 14: [in,out] __assinatura (its value is replaced, never read)
  virtual HRESULT coAssineMemDetached(BSTR __mem, BSTR __original, BSTR __descricao, BSTR __hashCert,
                                      BSTR* __assinatura, std::int32_t* __status) = 0;
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
