#pragma once
// IVerificador: verifying signed files and memory texts and reading every signer's verdicts. Slot
// order and dispatch identifiers are part of the binary interface.
#include "component/certificates/ICertificado.h"
#include "component/crl/ICRL.h"
#include "component/frame/ClassIds.h"
#include "component/timestamps/ICarimbo.h"
#include "platform/com/ComTypes.h"

struct IVerificador : IDispatch {
  static constexpr GUID iid = qz::ids::IID_IVerificador;

  virtual HRESULT verifiqueAssinatura(BSTR __arq, std::int32_t* __retorno) = 0;  // slot 7, dispid 1
  virtual HRESULT getCountAssinaturas(std::int32_t* __retorno) = 0;  // slot 8, dispid 2
  virtual HRESULT getStatusCertificado(std::int32_t __index, std::int32_t* __retorno) = 0;  // slot 9, dispid 3
  virtual HRESULT getStatusAssinatura(std::int32_t __index, std::int32_t* __retorno) = 0;  // slot 10, dispid 4
  virtual HRESULT getHash(std::int32_t __index, BSTR* __retorno) = 0;  // slot 11, dispid 5
  virtual HRESULT getArquivo(std::int32_t __index, BSTR* __retorno) = 0;  // slot 12, dispid 6
  virtual HRESULT getNomeArquivo(std::int32_t __index, BSTR* __retorno) = 0;  // slot 13, dispid 7
  virtual HRESULT getDescricao(std::int32_t __index, BSTR* __retorno) = 0;  // slot 14, dispid 8
  virtual HRESULT extrairDocumento(BSTR __arq, BSTR __caminho, std::int32_t __FLAG, std::int32_t __toVerify, std::int32_t __sobrescrever, std::int32_t* __retorno) = 0;  // slot 15, dispid 9
  virtual HRESULT getCertificado(std::int32_t __index, ICertificado** __retorno) = 0;  // slot 16, dispid 10
  virtual HRESULT getStatusCadeia(std::int32_t __index, std::int32_t* __retorno) = 0;  // slot 17, dispid 11
  virtual HRESULT inicialize() = 0;  // slot 18, dispid 12
  virtual HRESULT finalize() = 0;  // slot 19, dispid 13
  virtual HRESULT verifiqueAssinaturaMem(BSTR __mem, std::int32_t* __retorno) = 0;  // slot 20, dispid 14
  virtual HRESULT getDataUTC(std::int32_t __index, BSTR* __retorno) = 0;  // slot 21, dispid 15
  virtual HRESULT getDataCalculada(std::int32_t __index, BSTR* __retorno) = 0;  // slot 22, dispid 16
  virtual HRESULT setFormatoDadosMemoria(std::int32_t __formato, std::int32_t* __retorno) = 0;  // slot 23, dispid 17
  virtual HRESULT getHashDocumentoOriginal(std::int32_t __index, BSTR* __retorno) = 0;  // slot 24, dispid 18
  virtual HRESULT verifiqueAssinaturaDetached(BSTR __arqAssinado, BSTR __arqOriginal, std::int32_t* __retorno) = 0;  // slot 25, dispid 19
  virtual HRESULT verifiqueAssinaturaMemDetached(BSTR __memAssinada, BSTR __memOriginal, std::int32_t* __retorno) = 0;  // slot 26, dispid 20
  virtual HRESULT getDataCarimboTempo(std::int32_t __index, BSTR* __retorno) = 0;  // slot 27, dispid 21
  virtual HRESULT getStatusCarimboTempo(std::int32_t __index, std::int32_t* __retorno) = 0;  // slot 28, dispid 22
  virtual HRESULT getCarimboAssinatura(std::int32_t indice, ICarimbo** __retorno) = 0;  // slot 29, dispid 23
  virtual HRESULT getLCR(std::int32_t __indice, ICRL** __retorno) = 0;  // slot 30, dispid 24
  virtual HRESULT getCountCRLs(std::int32_t* __retorno) = 0;  // slot 31, dispid 25
  virtual HRESULT isArquivoAssinadoDetached(BSTR __arq, std::int32_t* __retorno) = 0;  // slot 32, dispid 26
};
