#pragma once
// The Assinador automation class: signs, co-signs and hashes for a caller. Thin: every answer comes
// from the Signer engine it owns and from the hash services.
#include <span>

#include "component/frame/AutomationObject.h"
#include "component/signing/IAssinador.h"
#include "component/signing/Signer.h"

namespace qz {

class CAssinador final : public frame::AutomationObject<CAssinador, IAssinador> {
 public:
  static std::span<const frame::DispatchEntry> dispatchTable();

  HRESULT assineArquivo(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hashCert, std::int32_t* __status) override;
  HRESULT coAssineArquivo(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hash, std::int32_t* __status) override;
  HRESULT assineMem(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura, std::int32_t* __status) override;
  HRESULT retorneAssinaturaMem(BSTR* __retorno) override;
  HRESULT coAssineMem(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura, std::int32_t* __status) override;
  HRESULT setDataHora(std::int32_t __dia, std::int32_t __mes, std::int32_t __ano, std::int32_t __hora,
                      std::int32_t __minutos, std::int32_t __segundos, std::int32_t __milisegundos,
                      std::int32_t* __retorno) override;
  HRESULT setFormatoDadosMemoria(std::int32_t __formato, std::int32_t* __retorno) override;
  HRESULT hashDoArquivo(BSTR __arquivo, BSTR* __retorno) override;
  HRESULT hashDados(BSTR __dados, std::int32_t __tamanho, BSTR* __retorno) override;
  HRESULT assineArquivoDetached(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hashCert,
                                std::int32_t* __status) override;
  HRESULT assineMemDetached(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura,
                            std::int32_t* __status) override;
  HRESULT setAddCrlCaminhoCert(std::int32_t __intAdicionar, std::int32_t* __retorno) override;
  HRESULT coAssineArquivoDetached(BSTR __arq, BSTR __original, BSTR __caminho, BSTR __descricao, BSTR __hashCert,
                                  std::int32_t* __status) override;
  HRESULT coAssineMemDetached(BSTR __mem, BSTR __original, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura,
                              std::int32_t* __status) override;

 private:
  friend class frame::AutomationObject<CAssinador, IAssinador>;
  CAssinador() = default;
  ~CAssinador() = default;

  // Hands the caller a new text of the engine's signature text in `assinatura` (after any status).
  // `liberarAnterior` frees what an [in,out] slot held.
  void entregarAssinatura(BSTR* assinatura, bool liberarAnterior) const;

  Signer engine_;
  bool adicionarCrl_ = false;
};

}  // namespace qz
