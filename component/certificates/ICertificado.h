#pragma once
// ICertificado: everything a caller reads from one certificate. Slot order and dispatch identifiers are
// part of the binary interface (there is no dispatch identifier 32).
#include "component/crl/ICRL.h"
#include "component/frame/ClassIds.h"
#include "platform/com/ComTypes.h"

struct ICertificado : IDispatch {
  static constexpr GUID iid = qz::ids::IID_ICertificado;

  virtual HRESULT inicialize(BSTR __strHash) = 0;  // slot 7, dispid 1
  virtual HRESULT finalize() = 0;  // slot 8, dispid 2
  virtual HRESULT getDataTermino(BSTR* __retorno) = 0;  // slot 9, dispid 3
  virtual HRESULT mostrarCertificado(std::int32_t* __retorno) = 0;  // slot 10, dispid 4
  virtual HRESULT getIdCertificado(BSTR* __retorno) = 0;  // slot 11, dispid 5
  virtual HRESULT getAssunto(BSTR* __retorno) = 0;  // slot 12, dispid 6
  virtual HRESULT getAssuntoCN(BSTR* __retorno) = 0;  // slot 13, dispid 7
  virtual HRESULT getAssuntoO(BSTR* __retorno) = 0;  // slot 14, dispid 8
  virtual HRESULT getAssuntoOU(BSTR* __retorno) = 0;  // slot 15, dispid 9
  virtual HRESULT getAssuntoL(BSTR* __retorno) = 0;  // slot 16, dispid 10
  virtual HRESULT getAssuntoS(BSTR* __retorno) = 0;  // slot 17, dispid 11
  virtual HRESULT getAssuntoC(BSTR* __retorno) = 0;  // slot 18, dispid 12
  virtual HRESULT getAssuntoE(BSTR* __retorno) = 0;  // slot 19, dispid 13
  virtual HRESULT getEmissor(BSTR* __retorno) = 0;  // slot 20, dispid 14
  virtual HRESULT getEmissorCN(BSTR* __retorno) = 0;  // slot 21, dispid 15
  virtual HRESULT getEmissorO(BSTR* __retorno) = 0;  // slot 22, dispid 16
  virtual HRESULT getEmissorOU(BSTR* __retorno) = 0;  // slot 23, dispid 17
  virtual HRESULT getEmissorL(BSTR* __retorno) = 0;  // slot 24, dispid 18
  virtual HRESULT getEmissorS(BSTR* __retorno) = 0;  // slot 25, dispid 19
  virtual HRESULT getEmissorC(BSTR* __retorno) = 0;  // slot 26, dispid 20
  virtual HRESULT getEmissorE(BSTR* __retorno) = 0;  // slot 27, dispid 21
  virtual HRESULT getNumeroSerial(BSTR* __retorno) = 0;  // slot 28, dispid 22
  virtual HRESULT getDataInicio(BSTR* __retorno) = 0;  // slot 29, dispid 23
  virtual HRESULT existeExtensao(BSTR __OID, std::int32_t* __retorno) = 0;  // slot 30, dispid 24
  virtual HRESULT existeFinalidade(BSTR __OID, std::int32_t* __retorno) = 0;  // slot 31, dispid 25
  virtual HRESULT existeUsoChave(BSTR __OID, std::int32_t* __retorno) = 0;  // slot 32, dispid 26
  virtual HRESULT baixarCRL(std::int32_t* __retorno) = 0;  // slot 33, dispid 27
  virtual HRESULT existeCRL(std::int32_t* __retorno) = 0;  // slot 34, dispid 28
  virtual HRESULT verificarCRL(std::int32_t* __retorno) = 0;  // slot 35, dispid 29
  virtual HRESULT verificarValidade(std::int32_t* __retorno) = 0;  // slot 36, dispid 30
  virtual HRESULT status(std::int32_t* __retorno) = 0;  // slot 37, dispid 31
  virtual HRESULT getCountCRL(std::int32_t* __retorno) = 0;  // slot 38, dispid 33
  virtual HRESULT getCountUsoChaves(std::int32_t* __retorno) = 0;  // slot 39, dispid 34
  virtual HRESULT getCountFinalidades(std::int32_t* __retorno) = 0;  // slot 40, dispid 35
  virtual HRESULT getCountExtensoes(std::int32_t* __retorno) = 0;  // slot 41, dispid 36
  virtual HRESULT getCRL(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 42, dispid 37
  virtual HRESULT getUsoChaves(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 43, dispid 38
  virtual HRESULT getFinalidades(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 44, dispid 39
  virtual HRESULT getExtensaoValor(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 45, dispid 40
  virtual HRESULT getExtensaoOID(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 46, dispid 41
  virtual HRESULT getExtensaoCritica(std::int32_t __posicao, std::int32_t* __retorno) = 0;  // slot 47, dispid 42
  virtual HRESULT getCountCertificadosCadeia(std::int32_t* __retorno) = 0;  // slot 48, dispid 43
  virtual HRESULT getStatusCadeiaCertificacao(std::int32_t __posicao, std::int32_t* __retorno) = 0;  // slot 49, dispid 44
  virtual HRESULT getErrorCadeiaCertificacao(std::int32_t __posicao, std::int32_t* __retorno) = 0;  // slot 50, dispid 45
  virtual HRESULT getHashCadeiaCertificacao(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 51, dispid 46
  virtual HRESULT verificarCadeiaCertificacao(std::int32_t* __retorno) = 0;  // slot 52, dispid 47
  virtual HRESULT existeChavePrivada(std::int32_t* _retorno) = 0;  // slot 53, dispid 48
  virtual HRESULT setSenhaProxy(BSTR __senha, std::int32_t* __retorno) = 0;  // slot 54, dispid 49
  virtual HRESULT setLoginProxy(BSTR __login, std::int32_t* __retorno) = 0;  // slot 55, dispid 50
  virtual HRESULT getCPF(BSTR* __retorno) = 0;  // slot 56, dispid 51
  virtual HRESULT getRG(BSTR* __retorno) = 0;  // slot 57, dispid 52
  virtual HRESULT getDataNascimentoTitular(BSTR* __retorno) = 0;  // slot 58, dispid 53
  virtual HRESULT getNIS(BSTR* __retorno) = 0;  // slot 59, dispid 54
  virtual HRESULT getOrgaoExpedidor(BSTR* __retorno) = 0;  // slot 60, dispid 55
  virtual HRESULT getCEIPF(BSTR* __retorno) = 0;  // slot 61, dispid 56
  virtual HRESULT getCEIPJ(BSTR* __retorno) = 0;  // slot 62, dispid 57
  virtual HRESULT getCNPJ(BSTR* __retorno) = 0;  // slot 63, dispid 58
  virtual HRESULT getNomeResponsavel(BSTR* __retorno) = 0;  // slot 64, dispid 59
  virtual HRESULT getTituloEleitor(BSTR* __retorno) = 0;  // slot 65, dispid 60
  virtual HRESULT getZonaEleitoral(BSTR* __retorno) = 0;  // slot 66, dispid 61
  virtual HRESULT getSecaoEleitoral(BSTR* __retorno) = 0;  // slot 67, dispid 62
  virtual HRESULT getMunicipioUF(BSTR* __retorno) = 0;  // slot 68, dispid 63
  virtual HRESULT getCountPoliticas(std::int32_t* __retorno) = 0;  // slot 69, dispid 64
  virtual HRESULT getPoliticaOID(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 70, dispid 65
  virtual HRESULT getPoliticaCPS(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 71, dispid 66
  virtual HRESULT InicializeCertBase64(BSTR __strCert64) = 0;  // slot 72, dispid 67
  virtual HRESULT getRFC822Name(BSTR* __retorno) = 0;  // slot 73, dispid 68
  virtual HRESULT setDataVerifica(BSTR __dataVerifica, std::int32_t* __retorno) = 0;  // slot 74, dispid 69
  virtual HRESULT getUsoExtendidoChaves(std::int32_t __posicao, BSTR* __retorno) = 0;  // slot 75, dispid 70
  virtual HRESULT getCountUsoExtendidoChaves(std::int32_t* __retorno) = 0;  // slot 76, dispid 71
  virtual HRESULT isAC(std::int32_t* __retorno) = 0;  // slot 77, dispid 72
  virtual HRESULT isRestricaoCaminho(std::int32_t* __retorno) = 0;  // slot 78, dispid 73
  virtual HRESULT getTamanhoRestricaoCaminho(std::int32_t* __retorno) = 0;  // slot 79, dispid 74
  virtual HRESULT getTipoICPBrasil(std::int32_t* __retorno) = 0;  // slot 80, dispid 75
  virtual HRESULT getHashIdentificadorAutoridade(BSTR* __retorno) = 0;  // slot 81, dispid 76
  virtual HRESULT getCountAssuntoOU(std::int32_t* __retorno) = 0;  // slot 82, dispid 77
  virtual HRESULT getMultiplosAssuntoOU(std::int32_t __indice, BSTR* __retorno) = 0;  // slot 83, dispid 78
  virtual HRESULT getCountEmissorOU(std::int32_t* __retorno) = 0;  // slot 84, dispid 79
  virtual HRESULT getMultiplosEmissorOU(std::int32_t __indice, BSTR* __retorno) = 0;  // slot 85, dispid 80
  virtual HRESULT setCRL(ICRL* __crl, std::int32_t* __retorno) = 0;  // slot 86, dispid 81
  virtual HRESULT getLCR(ICRL** __crl) = 0;  // slot 87, dispid 82
  virtual HRESULT getMotivoRevogacao(BSTR* __retorno) = 0;  // slot 88, dispid 83
  virtual HRESULT getDataRevogacao(BSTR* __retorno) = 0;  // slot 89, dispid 84
  virtual HRESULT isAutoAssinada(std::int32_t* _retorno) = 0;  // slot 90, dispid 85
};
