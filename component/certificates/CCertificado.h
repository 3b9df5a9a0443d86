/*
 * Declares the certificate automation class, which owns at most one Certificate model and answers
 * each ICertificado method from it through the private texto and inteiro wrappers. Objects are
 * made only through the AutomationObject base, which is a friend because the constructor and
 * destructor are private. dispatchTable exposes the name-to-id table for late-bound calls. A
 * certificate must be loaded with inicialize or InicializeCertBase64 before answers mean anything;
 * until then most integer answers fall back to kSemCertificado.
 */
#pragma once
// The Certificado automation class: one certificate for a caller. Thin: every answer comes from the
// Certificate model it owns.
#include <memory>
#include <span>

#include "component/certificates/Certificate.h"
#include "component/certificates/ICertificado.h"
#include "component/frame/AutomationObject.h"

namespace qz {

class CCertificado final : public frame::AutomationObject<CCertificado, ICertificado> {
 public:
  // Integer answer of an object that holds no certificate.
  static constexpr std::int32_t kSemCertificado = -30031;

  // Static, so one table serves all objects; the span views a fixed array and can be held as long
  // as needed.
  static std::span<const frame::DispatchEntry> dispatchTable();

  // A new object loaded by thumbprint, with the one reference its caller owns (for the objects that
  // hand out certificates).
  static ICertificado* createWithThumbprint(const std::string& thumbprint);

  // Loads by thumbprint and answers S_OK even when loading fails, leaving no certificate.
  HRESULT inicialize(BSTR __strHash) override;
  // Drops the model; getters then answer as for an object never loaded.
  HRESULT finalize() override;
  HRESULT getDataTermino(BSTR* __retorno) override;
  HRESULT mostrarCertificado(std::int32_t* __retorno) override;
  HRESULT getIdCertificado(BSTR* __retorno) override;
  HRESULT getAssunto(BSTR* __retorno) override;
  HRESULT getAssuntoCN(BSTR* __retorno) override;
  HRESULT getAssuntoO(BSTR* __retorno) override;
  HRESULT getAssuntoOU(BSTR* __retorno) override;
  HRESULT getAssuntoL(BSTR* __retorno) override;
  HRESULT getAssuntoS(BSTR* __retorno) override;
  HRESULT getAssuntoC(BSTR* __retorno) override;
  HRESULT getAssuntoE(BSTR* __retorno) override;
  HRESULT getEmissor(BSTR* __retorno) override;
  HRESULT getEmissorCN(BSTR* __retorno) override;
  HRESULT getEmissorO(BSTR* __retorno) override;
  HRESULT getEmissorOU(BSTR* __retorno) override;
  HRESULT getEmissorL(BSTR* __retorno) override;
  HRESULT getEmissorS(BSTR* __retorno) override;
  HRESULT getEmissorC(BSTR* __retorno) override;
  HRESULT getEmissorE(BSTR* __retorno) override;
  HRESULT getNumeroSerial(BSTR* __retorno) override;
  HRESULT getDataInicio(BSTR* __retorno) override;
  HRESULT existeExtensao(BSTR __OID, std::int32_t* __retorno) override;
  HRESULT existeFinalidade(BSTR __OID, std::int32_t* __retorno) override;
  HRESULT existeUsoChave(BSTR __OID, std::int32_t* __retorno) override;
  HRESULT baixarCRL(std::int32_t* __retorno) override;
  HRESULT existeCRL(std::int32_t* __retorno) override;
  HRESULT verificarCRL(std::int32_t* __retorno) override;
  HRESULT verificarValidade(std::int32_t* __retorno) override;
  HRESULT status(std::int32_t* __retorno) override;
  HRESULT getCountCRL(std::int32_t* __retorno) override;
  HRESULT getCountUsoChaves(std::int32_t* __retorno) override;
  HRESULT getCountFinalidades(std::int32_t* __retorno) override;
  HRESULT getCountExtensoes(std::int32_t* __retorno) override;
  HRESULT getCRL(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT getUsoChaves(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT getFinalidades(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT getExtensaoValor(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT getExtensaoOID(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT getExtensaoCritica(std::int32_t __posicao, std::int32_t* __retorno) override;
  HRESULT getCountCertificadosCadeia(std::int32_t* __retorno) override;
  HRESULT getStatusCadeiaCertificacao(std::int32_t __posicao, std::int32_t* __retorno) override;
  HRESULT getErrorCadeiaCertificacao(std::int32_t __posicao, std::int32_t* __retorno) override;
  HRESULT getHashCadeiaCertificacao(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT verificarCadeiaCertificacao(std::int32_t* __retorno) override;
  HRESULT existeChavePrivada(std::int32_t* _retorno) override;
  HRESULT setSenhaProxy(BSTR __senha, std::int32_t* __retorno) override;
  HRESULT setLoginProxy(BSTR __login, std::int32_t* __retorno) override;
  HRESULT getCPF(BSTR* __retorno) override;
  HRESULT getRG(BSTR* __retorno) override;
  HRESULT getDataNascimentoTitular(BSTR* __retorno) override;
  HRESULT getNIS(BSTR* __retorno) override;
  HRESULT getOrgaoExpedidor(BSTR* __retorno) override;
  HRESULT getCEIPF(BSTR* __retorno) override;
  HRESULT getCEIPJ(BSTR* __retorno) override;
  HRESULT getCNPJ(BSTR* __retorno) override;
  HRESULT getNomeResponsavel(BSTR* __retorno) override;
  HRESULT getTituloEleitor(BSTR* __retorno) override;
  HRESULT getZonaEleitoral(BSTR* __retorno) override;
  HRESULT getSecaoEleitoral(BSTR* __retorno) override;
  HRESULT getMunicipioUF(BSTR* __retorno) override;
  HRESULT getCountPoliticas(std::int32_t* __retorno) override;
  HRESULT getPoliticaOID(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT getPoliticaCPS(std::int32_t __posicao, BSTR* __retorno) override;
  // Loads from Base64 text; like inicialize, a failure leaves the object empty and still answers
  // S_OK.
  HRESULT InicializeCertBase64(BSTR __strCert64) override;
  HRESULT getRFC822Name(BSTR* __retorno) override;
  HRESULT setDataVerifica(BSTR __dataVerifica, std::int32_t* __retorno) override;
  HRESULT getUsoExtendidoChaves(std::int32_t __posicao, BSTR* __retorno) override;
  HRESULT getCountUsoExtendidoChaves(std::int32_t* __retorno) override;
  HRESULT isAC(std::int32_t* __retorno) override;
  HRESULT isRestricaoCaminho(std::int32_t* __retorno) override;
  HRESULT getTamanhoRestricaoCaminho(std::int32_t* __retorno) override;
  HRESULT getTipoICPBrasil(std::int32_t* __retorno) override;
  HRESULT getHashIdentificadorAutoridade(BSTR* __retorno) override;
  HRESULT getCountAssuntoOU(std::int32_t* __retorno) override;
  HRESULT getMultiplosAssuntoOU(std::int32_t __indice, BSTR* __retorno) override;
  HRESULT getCountEmissorOU(std::int32_t* __retorno) override;
  HRESULT getMultiplosEmissorOU(std::int32_t __indice, BSTR* __retorno) override;
  // Answers -710 when the object is not a CRL of this component, and -30031 without a certificate.
  HRESULT setCRL(ICRL* __crl, std::int32_t* __retorno) override;
  // Hands out a new CRL object or null; E_POINTER is returned only for a null out pointer.
  HRESULT getLCR(ICRL** __crl) override;
  HRESULT getMotivoRevogacao(BSTR* __retorno) override;
  HRESULT getDataRevogacao(BSTR* __retorno) override;
  // Answers 0, not kSemCertificado, when no certificate is loaded.
  HRESULT isAutoAssinada(std::int32_t* _retorno) override;

 private:
  friend class frame::AutomationObject<CCertificado, ICertificado>;
  // Private, so objects come only through the friend base, such as createOwned, which
  // createWithThumbprint uses.
  CCertificado() = default;
  ~CCertificado() = default;

  // Takes an engine that reads the model and wraps its answer into the out parameter; the engine
  // is not called when no certificate is loaded.
  template <class F>
  HRESULT texto(BSTR* out, F&& engine);
  // semCertificado defaults to kSemCertificado; isAutoAssinada is the one caller that passes 0.
  template <class F>
  HRESULT inteiro(std::int32_t* out, F&& engine, std::int32_t semCertificado = kSemCertificado);

  // Null before loading, after finalize and after a failed load; every getter checks it through
  // texto or inteiro.
  std::unique_ptr<Certificate> certificado_;
};

}  // namespace qz
