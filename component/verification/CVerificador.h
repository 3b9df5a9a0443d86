/*
 * An automation object that implements every IVerificador method over one embedded Verifier, so
 * the results of a verification live in that member between calls. The object cannot be built
 * directly: only the frame template it derives from can create and destroy it. The index getters
 * share two private helpers, one for text answers and one for integer answers.
 */
#pragma once
// The Verificador automation class: verifies signed files and memory texts and gives every signer's
// verdicts and data. Thin: every answer comes from the Verifier engine it embeds.
#include <span>

#include "component/frame/AutomationObject.h"
#include "component/verification/IVerificador.h"
#include "component/verification/Verifier.h"

namespace qz {

// Being final, no subclass can change which of these overrides the IVerificador slots reach.
class CVerificador final : public frame::AutomationObject<CVerificador, IVerificador> {
 public:
  // Integer answer of a getter whose index names no signer.
  static constexpr std::int32_t kSemRegistro = -30018;

  // The frame's dispatch table for this class; being static, it is reached without an instance.
  static std::span<const frame::DispatchEntry> dispatchTable();

  // The overrides follow IVerificador's slot order, 7 to 32, but each slot is fixed by the
  // interface declaration. Reordering this list leaves the binary interface unchanged; reordering
  // IVerificador does not.
  HRESULT verifiqueAssinatura(BSTR __arq, std::int32_t* __retorno) override;
  HRESULT getCountAssinaturas(std::int32_t* __retorno) override;
  HRESULT getStatusCertificado(std::int32_t __index, std::int32_t* __retorno) override;
  HRESULT getStatusAssinatura(std::int32_t __index, std::int32_t* __retorno) override;
  HRESULT getHash(std::int32_t __index, BSTR* __retorno) override;
  HRESULT getArquivo(std::int32_t __index, BSTR* __retorno) override;
  HRESULT getNomeArquivo(std::int32_t __index, BSTR* __retorno) override;
  HRESULT getDescricao(std::int32_t __index, BSTR* __retorno) override;
  HRESULT extrairDocumento(BSTR __arq, BSTR __caminho, std::int32_t __FLAG, std::int32_t __toVerify, std::int32_t __sobrescrever, std::int32_t* __retorno) override;
  HRESULT getCertificado(std::int32_t __index, ICertificado** __retorno) override;
  HRESULT getStatusCadeia(std::int32_t __index, std::int32_t* __retorno) override;
  HRESULT inicialize() override;
  HRESULT finalize() override;
  HRESULT verifiqueAssinaturaMem(BSTR __mem, std::int32_t* __retorno) override;
  HRESULT getDataUTC(std::int32_t __index, BSTR* __retorno) override;
  HRESULT getDataCalculada(std::int32_t __index, BSTR* __retorno) override;
  HRESULT setFormatoDadosMemoria(std::int32_t __formato, std::int32_t* __retorno) override;
  HRESULT getHashDocumentoOriginal(std::int32_t __index, BSTR* __retorno) override;
  HRESULT verifiqueAssinaturaDetached(BSTR __arqAssinado, BSTR __arqOriginal, std::int32_t* __retorno) override;
  HRESULT verifiqueAssinaturaMemDetached(BSTR __memAssinada, BSTR __memOriginal, std::int32_t* __retorno) override;
  HRESULT getDataCarimboTempo(std::int32_t __index, BSTR* __retorno) override;
  HRESULT getStatusCarimboTempo(std::int32_t __index, std::int32_t* __retorno) override;
  HRESULT getCarimboAssinatura(std::int32_t indice, ICarimbo** __retorno) override;
  HRESULT getLCR(std::int32_t __indice, ICRL** __retorno) override;
  HRESULT getCountCRLs(std::int32_t* __retorno) override;
  HRESULT isArquivoAssinadoDetached(BSTR __arq, std::int32_t* __retorno) override;

 private:
  // Constructor and destructor are private, so only this class and the friend frame template can
  // create or destroy an instance; callers cannot declare one as a local or member.
  friend class frame::AutomationObject<CVerificador, IVerificador>;
  CVerificador() = default;
  ~CVerificador() = default;

  // Helpers for the index getters: each takes the caller's index, the out pointer and a callable
  // `campo`. By their parameter types, texto serves the BSTR getters and inteiro the integer ones.
  template <class F>
  HRESULT texto(std::int32_t indice, BSTR* out, F campo);
  template <class F>
  HRESULT inteiro(std::int32_t indice, std::int32_t* out, F campo);

  // The only state: Verifier holds the records and revocation lists of the latest verification, so
  // the getters answer about whichever verify call ran last.
  Verifier verifier_;
};

}  // namespace qz
