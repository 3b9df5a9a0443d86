/*
 * Each getter macro expands to an override that forwards its own identifier, turned into a string,
 * to one of four private helpers. So the keys of the public maps are exactly the method names. A
 * test fills texts, numbers, the list maps and failures before handing the object to the code
 * under test, then reads calls and verificationDate to see what was asked. Reference counting is
 * fixed and nothing is ever deleted, so the object's lifetime belongs to the test. The IDispatch
 * methods answer E_NOTIMPL, so the code under test has to call through the vtable.
 */
#pragma once
// An in-process ICertificado whose answers a test sets by method name, and which records every call
// in order: lets the client's reading and rendering be tested on values no real certificate gives.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "component/certificates/ICertificado.h"

namespace qz::test {

class FakeCertificado final : public ICertificado {
 public:
  std::map<std::string, std::string> texts;                         // argument-less text getters
  std::map<std::string, std::int32_t> numbers;                      // argument-less integer getters
  std::map<std::string, std::vector<std::string>> textLists;        // indexed text getters
  std::map<std::string, std::vector<std::int32_t>> numberLists;     // indexed integer getters
  // A failure wins over any value set for the same name: the helper returns it before looking at
  // the other maps.
  std::map<std::string, HRESULT> failures;                          // methods that fail with that HRESULT
  // Names are appended before the outcome is known, so failed calls are listed too. None of the
  // IUnknown or IDispatch methods ever appears here.
  std::vector<std::string> calls;                                   // every method called, in order
  // Stays empty until setDataVerifica is called; each call overwrites it.
  std::string verificationDate;                                     // as setDataVerifica received it

  // IUnknown and IDispatch: the object lives on the test's stack; no late binding.
  HRESULT QueryInterface(const GUID&, void** out) override;
  // A fixed count of 1 and no delete: Release never frees the object, so it may live on the test's
  // stack.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(std::uint32_t* count) override;
  HRESULT GetTypeInfo(std::uint32_t, LCID, void**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const GUID&, OLECHAR**, std::uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, const GUID&, LCID, std::uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*, std::uint32_t*) override {
    return E_NOTIMPL;
  }

// #name turns the method identifier into its string; for example, getAssuntoCN answers from
// texts["getAssuntoCN"].
#define QZ_FAKE_TEXT(name) \
  HRESULT name(BSTR* out) override { return text(#name, out); }
#define QZ_FAKE_NUMBER(name) \
  HRESULT name(std::int32_t* out) override { return number(#name, out); }
#define QZ_FAKE_TEXT_AT(name) \
  HRESULT name(std::int32_t at, BSTR* out) override { return textAt(#name, at, out); }
#define QZ_FAKE_NUMBER_AT(name) \
  HRESULT name(std::int32_t at, std::int32_t* out) override { return numberAt(#name, at, out); }
// For methods that take a text argument and return an integer. The argument is ignored, so every
// argument gets the same numbers entry.
#define QZ_FAKE_TEST(name) \
  HRESULT name(BSTR, std::int32_t* out) override { return number(#name, out); }

  // These three only record and return the configured failure or S_OK; their arguments are not
  // kept.
  HRESULT inicialize(BSTR) override { return record("inicialize"); }
  HRESULT finalize() override { return record("finalize"); }
  HRESULT InicializeCertBase64(BSTR) override { return record("InicializeCertBase64"); }
  HRESULT setDataVerifica(BSTR date, std::int32_t* out) override;
  // The ICRL passed in is ignored; the answer is numbers["setCRL"].
  HRESULT setCRL(ICRL*, std::int32_t* out) override { return number("setCRL", out); }
  HRESULT getLCR(ICRL** out) override;
  QZ_FAKE_TEXT(getDataTermino)
  QZ_FAKE_NUMBER(mostrarCertificado)
  QZ_FAKE_TEXT(getIdCertificado)
  QZ_FAKE_TEXT(getAssunto)
  QZ_FAKE_TEXT(getAssuntoCN)
  QZ_FAKE_TEXT(getAssuntoO)
  QZ_FAKE_TEXT(getAssuntoOU)
  QZ_FAKE_TEXT(getAssuntoL)
  QZ_FAKE_TEXT(getAssuntoS)
  QZ_FAKE_TEXT(getAssuntoC)
  QZ_FAKE_TEXT(getAssuntoE)
  QZ_FAKE_TEXT(getEmissor)
  QZ_FAKE_TEXT(getEmissorCN)
  QZ_FAKE_TEXT(getEmissorO)
  QZ_FAKE_TEXT(getEmissorOU)
  QZ_FAKE_TEXT(getEmissorL)
  QZ_FAKE_TEXT(getEmissorS)
  QZ_FAKE_TEXT(getEmissorC)
  QZ_FAKE_TEXT(getEmissorE)
  QZ_FAKE_TEXT(getNumeroSerial)
  QZ_FAKE_TEXT(getDataInicio)
  QZ_FAKE_TEST(existeExtensao)
  QZ_FAKE_TEST(existeFinalidade)
  QZ_FAKE_TEST(existeUsoChave)
  QZ_FAKE_NUMBER(baixarCRL)
  QZ_FAKE_NUMBER(existeCRL)
  QZ_FAKE_NUMBER(verificarCRL)
  QZ_FAKE_NUMBER(verificarValidade)
  QZ_FAKE_NUMBER(status)
  QZ_FAKE_NUMBER(getCountCRL)
  QZ_FAKE_NUMBER(getCountUsoChaves)
  QZ_FAKE_NUMBER(getCountFinalidades)
  QZ_FAKE_NUMBER(getCountExtensoes)
  QZ_FAKE_TEXT_AT(getCRL)
  QZ_FAKE_TEXT_AT(getUsoChaves)
  QZ_FAKE_TEXT_AT(getFinalidades)
  QZ_FAKE_TEXT_AT(getExtensaoValor)
  QZ_FAKE_TEXT_AT(getExtensaoOID)
  QZ_FAKE_NUMBER_AT(getExtensaoCritica)
  QZ_FAKE_NUMBER(getCountCertificadosCadeia)
  QZ_FAKE_NUMBER_AT(getStatusCadeiaCertificacao)
  QZ_FAKE_NUMBER_AT(getErrorCadeiaCertificacao)
  QZ_FAKE_TEXT_AT(getHashCadeiaCertificacao)
  QZ_FAKE_NUMBER(verificarCadeiaCertificacao)
  QZ_FAKE_NUMBER(existeChavePrivada)
  QZ_FAKE_TEST(setSenhaProxy)
  QZ_FAKE_TEST(setLoginProxy)
  QZ_FAKE_TEXT(getCPF)
  QZ_FAKE_TEXT(getRG)
  QZ_FAKE_TEXT(getDataNascimentoTitular)
  QZ_FAKE_TEXT(getNIS)
  QZ_FAKE_TEXT(getOrgaoExpedidor)
  QZ_FAKE_TEXT(getCEIPF)
  QZ_FAKE_TEXT(getCEIPJ)
  QZ_FAKE_TEXT(getCNPJ)
  QZ_FAKE_TEXT(getNomeResponsavel)
  QZ_FAKE_TEXT(getTituloEleitor)
  QZ_FAKE_TEXT(getZonaEleitoral)
  QZ_FAKE_TEXT(getSecaoEleitoral)
  QZ_FAKE_TEXT(getMunicipioUF)
  QZ_FAKE_NUMBER(getCountPoliticas)
  QZ_FAKE_TEXT_AT(getPoliticaOID)
  QZ_FAKE_TEXT_AT(getPoliticaCPS)
  QZ_FAKE_TEXT(getRFC822Name)
  QZ_FAKE_TEXT_AT(getUsoExtendidoChaves)
  QZ_FAKE_NUMBER(getCountUsoExtendidoChaves)
  QZ_FAKE_NUMBER(isAC)
  QZ_FAKE_NUMBER(isRestricaoCaminho)
  QZ_FAKE_NUMBER(getTamanhoRestricaoCaminho)
  QZ_FAKE_NUMBER(getTipoICPBrasil)
  QZ_FAKE_TEXT(getHashIdentificadorAutoridade)
  QZ_FAKE_NUMBER(getCountAssuntoOU)
  QZ_FAKE_TEXT_AT(getMultiplosAssuntoOU)
  QZ_FAKE_NUMBER(getCountEmissorOU)
  QZ_FAKE_TEXT_AT(getMultiplosEmissorOU)
  QZ_FAKE_TEXT(getMotivoRevogacao)
  QZ_FAKE_TEXT(getDataRevogacao)
  QZ_FAKE_NUMBER(isAutoAssinada)

#undef QZ_FAKE_TEXT
#undef QZ_FAKE_NUMBER
#undef QZ_FAKE_TEXT_AT
#undef QZ_FAKE_NUMBER_AT
#undef QZ_FAKE_TEST

 private:
  HRESULT record(const char* name);
  HRESULT text(const char* name, BSTR* out);
  HRESULT number(const char* name, std::int32_t* out);
  HRESULT textAt(const char* name, std::int32_t at, BSTR* out);
  HRESULT numberAt(const char* name, std::int32_t at, std::int32_t* out);
};

}  // namespace qz::test
