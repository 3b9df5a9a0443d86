/*
 * Declares the store automation class, which owns one Repositorio by value and forwards each
 * IRepositorio method to it; objects are made only through its AutomationObject base.
 */
#pragma once
// The Repositorio automation class: one named certificate store for a caller. Thin: every answer
// comes from the Repositorio it owns.
#include <span>

#include "component/certificates/IRepositorio.h"
#include "component/certificates/Repositorio.h"
#include "component/frame/AutomationObject.h"

namespace qz {

class CRepositorio final : public frame::AutomationObject<CRepositorio, IRepositorio> {
 public:
  static std::span<const frame::DispatchEntry> dispatchTable();

  HRESULT finalize() override;
  HRESULT inicialize(BSTR __local, std::int32_t __armazenamento) override;
  HRESULT adicionar(BSTR __certificado, std::int32_t __FLAG, std::int32_t* __retorno) override;
  HRESULT adicionarDoArquivo(BSTR __arquivo, std::int32_t* __retorno) override;
  HRESULT getCertificado(std::int32_t __i, ICertificado** __certificado) override;
  HRESULT getCountCertificados(std::int32_t* __retorno) override;
  HRESULT getCertificadoBase64(std::int32_t __i, BSTR* __strCertBase64) override;
  HRESULT existeCartaoLeitora(std::int32_t* __retorno) override;

 private:
  friend class frame::AutomationObject<CRepositorio, IRepositorio>;
  // Private, with the base as friend, so objects come only from the base's creation functions.
  CRepositorio() = default;
  ~CRepositorio() = default;

  // Held by value, so it lives exactly as long as the object; finalize empties it without
  // destroying it.
  Repositorio repositorio_;
};

}  // namespace qz
