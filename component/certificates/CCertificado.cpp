/*
 * Implements the certificate automation object. A name-to-id table lets late-bound callers reach
 * each ICertificado method, and every method forwards to the owned Certificate model through two
 * wrappers, texto and inteiro, which turn a missing certificate into an empty text or a fixed
 * integer. inicialize or InicializeCertBase64 must succeed before other calls give real answers,
 * and finalize drops the model again. List getters share small helpers that check positions, count
 * entries and search by a field; the revocation methods exchange CRL records with CCRL objects.
 */
#include "component/certificates/CCertificado.h"

#include <array>
#include <cstring>

#include "component/crl/CCRL.h"
#include "component/frame/CallingPattern.h"

namespace qz {
namespace {

using frame::DispatchEntry;
using frame::invokeMethod;

// Each entry pairs a caller-visible method name with its dispatch id and an invoker for the
// matching ICertificado member. Ids run from 1 to 85 with no entry for 32, which is why the array
// holds 84 entries; a new method needs an entry here and a larger array size.
const std::array<DispatchEntry, 84> kDispatch = {{
    {u"inicialize", 1, &invokeMethod<&ICertificado::inicialize>},
    {u"finalize", 2, &invokeMethod<&ICertificado::finalize>},
    {u"getDataTermino", 3, &invokeMethod<&ICertificado::getDataTermino>},
    {u"mostrarCertificado", 4, &invokeMethod<&ICertificado::mostrarCertificado>},
    {u"getIdCertificado", 5, &invokeMethod<&ICertificado::getIdCertificado>},
    {u"getAssunto", 6, &invokeMethod<&ICertificado::getAssunto>},
    {u"getAssuntoCN", 7, &invokeMethod<&ICertificado::getAssuntoCN>},
    {u"getAssuntoO", 8, &invokeMethod<&ICertificado::getAssuntoO>},
    {u"getAssuntoOU", 9, &invokeMethod<&ICertificado::getAssuntoOU>},
    {u"getAssuntoL", 10, &invokeMethod<&ICertificado::getAssuntoL>},
    {u"getAssuntoS", 11, &invokeMethod<&ICertificado::getAssuntoS>},
    {u"getAssuntoC", 12, &invokeMethod<&ICertificado::getAssuntoC>},
    {u"getAssuntoE", 13, &invokeMethod<&ICertificado::getAssuntoE>},
    {u"getEmissor", 14, &invokeMethod<&ICertificado::getEmissor>},
    {u"getEmissorCN", 15, &invokeMethod<&ICertificado::getEmissorCN>},
    {u"getEmissorO", 16, &invokeMethod<&ICertificado::getEmissorO>},
    {u"getEmissorOU", 17, &invokeMethod<&ICertificado::getEmissorOU>},
    {u"getEmissorL", 18, &invokeMethod<&ICertificado::getEmissorL>},
    {u"getEmissorS", 19, &invokeMethod<&ICertificado::getEmissorS>},
    {u"getEmissorC", 20, &invokeMethod<&ICertificado::getEmissorC>},
    {u"getEmissorE", 21, &invokeMethod<&ICertificado::getEmissorE>},
    {u"getNumeroSerial", 22, &invokeMethod<&ICertificado::getNumeroSerial>},
    {u"getDataInicio", 23, &invokeMethod<&ICertificado::getDataInicio>},
    {u"existeExtensao", 24, &invokeMethod<&ICertificado::existeExtensao>},
    {u"existeFinalidade", 25, &invokeMethod<&ICertificado::existeFinalidade>},
    {u"existeUsoChave", 26, &invokeMethod<&ICertificado::existeUsoChave>},
    {u"baixarCRL", 27, &invokeMethod<&ICertificado::baixarCRL>},
    {u"existeCRL", 28, &invokeMethod<&ICertificado::existeCRL>},
    {u"verificarCRL", 29, &invokeMethod<&ICertificado::verificarCRL>},
    {u"verificarValidade", 30, &invokeMethod<&ICertificado::verificarValidade>},
    {u"status", 31, &invokeMethod<&ICertificado::status>},
    {u"getCountCRL", 33, &invokeMethod<&ICertificado::getCountCRL>},
    {u"getCountUsoChaves", 34, &invokeMethod<&ICertificado::getCountUsoChaves>},
    {u"getCountFinalidades", 35, &invokeMethod<&ICertificado::getCountFinalidades>},
    {u"getCountExtensoes", 36, &invokeMethod<&ICertificado::getCountExtensoes>},
    {u"getCRL", 37, &invokeMethod<&ICertificado::getCRL>},
    {u"getUsoChaves", 38, &invokeMethod<&ICertificado::getUsoChaves>},
    {u"getFinalidades", 39, &invokeMethod<&ICertificado::getFinalidades>},
    {u"getExtensaoValor", 40, &invokeMethod<&ICertificado::getExtensaoValor>},
    {u"getExtensaoOID", 41, &invokeMethod<&ICertificado::getExtensaoOID>},
    {u"getExtensaoCritica", 42, &invokeMethod<&ICertificado::getExtensaoCritica>},
    {u"getCountCertificadosCadeia", 43, &invokeMethod<&ICertificado::getCountCertificadosCadeia>},
    {u"getStatusCadeiaCertificacao", 44, &invokeMethod<&ICertificado::getStatusCadeiaCertificacao>},
    {u"getErrorCadeiaCertificacao", 45, &invokeMethod<&ICertificado::getErrorCadeiaCertificacao>},
    {u"getHashCadeiaCertificacao", 46, &invokeMethod<&ICertificado::getHashCadeiaCertificacao>},
    {u"verificarCadeiaCertificacao", 47, &invokeMethod<&ICertificado::verificarCadeiaCertificacao>},
    {u"existeChavePrivada", 48, &invokeMethod<&ICertificado::existeChavePrivada>},
    {u"setSenhaProxy", 49, &invokeMethod<&ICertificado::setSenhaProxy>},
    {u"setLoginProxy", 50, &invokeMethod<&ICertificado::setLoginProxy>},
    {u"getCPF", 51, &invokeMethod<&ICertificado::getCPF>},
    {u"getRG", 52, &invokeMethod<&ICertificado::getRG>},
    {u"getDataNascimentoTitular", 53, &invokeMethod<&ICertificado::getDataNascimentoTitular>},
    {u"getNIS", 54, &invokeMethod<&ICertificado::getNIS>},
    {u"getOrgaoExpedidor", 55, &invokeMethod<&ICertificado::getOrgaoExpedidor>},
    {u"getCEIPF", 56, &invokeMethod<&ICertificado::getCEIPF>},
    {u"getCEIPJ", 57, &invokeMethod<&ICertificado::getCEIPJ>},
    {u"getCNPJ", 58, &invokeMethod<&ICertificado::getCNPJ>},
    {u"getNomeResponsavel", 59, &invokeMethod<&ICertificado::getNomeResponsavel>},
    {u"getTituloEleitor", 60, &invokeMethod<&ICertificado::getTituloEleitor>},
    {u"getZonaEleitoral", 61, &invokeMethod<&ICertificado::getZonaEleitoral>},
    {u"getSecaoEleitoral", 62, &invokeMethod<&ICertificado::getSecaoEleitoral>},
    {u"getMunicipioUF", 63, &invokeMethod<&ICertificado::getMunicipioUF>},
    {u"getCountPoliticas", 64, &invokeMethod<&ICertificado::getCountPoliticas>},
    {u"getPoliticaOID", 65, &invokeMethod<&ICertificado::getPoliticaOID>},
    {u"getPoliticaCPS", 66, &invokeMethod<&ICertificado::getPoliticaCPS>},
    {u"InicializeCertBase64", 67, &invokeMethod<&ICertificado::InicializeCertBase64>},
    {u"getRFC822Name", 68, &invokeMethod<&ICertificado::getRFC822Name>},
    {u"setDataVerifica", 69, &invokeMethod<&ICertificado::setDataVerifica>},
    {u"getUsoExtendidoChaves", 70, &invokeMethod<&ICertificado::getUsoExtendidoChaves>},
    {u"getCountUsoExtendidoChaves", 71, &invokeMethod<&ICertificado::getCountUsoExtendidoChaves>},
    {u"isAC", 72, &invokeMethod<&ICertificado::isAC>},
    {u"isRestricaoCaminho", 73, &invokeMethod<&ICertificado::isRestricaoCaminho>},
    {u"getTamanhoRestricaoCaminho", 74, &invokeMethod<&ICertificado::getTamanhoRestricaoCaminho>},
    {u"getTipoICPBrasil", 75, &invokeMethod<&ICertificado::getTipoICPBrasil>},
    {u"getHashIdentificadorAutoridade", 76, &invokeMethod<&ICertificado::getHashIdentificadorAutoridade>},
    {u"getCountAssuntoOU", 77, &invokeMethod<&ICertificado::getCountAssuntoOU>},
    {u"getMultiplosAssuntoOU", 78, &invokeMethod<&ICertificado::getMultiplosAssuntoOU>},
    {u"getCountEmissorOU", 79, &invokeMethod<&ICertificado::getCountEmissorOU>},
    {u"getMultiplosEmissorOU", 80, &invokeMethod<&ICertificado::getMultiplosEmissorOU>},
    {u"setCRL", 81, &invokeMethod<&ICertificado::setCRL>},
    {u"getLCR", 82, &invokeMethod<&ICertificado::getLCR>},
    {u"getMotivoRevogacao", 83, &invokeMethod<&ICertificado::getMotivoRevogacao>},
    {u"getDataRevogacao", 84, &invokeMethod<&ICertificado::getDataRevogacao>},
    {u"isAutoAssinada", 85, &invokeMethod<&ICertificado::isAutoAssinada>},
}};

// The element `posicao` of a list, or nothing for an index that is negative or not below the count.
template <class V>
const typename V::value_type* elemento(const V& lista, std::int32_t posicao) {
  if (posicao < 0 || static_cast<std::size_t>(posicao) >= lista.size()) return nullptr;
  return &lista[static_cast<std::size_t>(posicao)];
}

// Count of a list as the int32 the interface answers with; an empty list gives 0.
template <class V>
std::int32_t contar(const V& lista) {
  return static_cast<std::int32_t>(lista.size());
}

// Answers 1 when some element's field, chosen by the member pointer campo, equals valor exactly,
// and 0 otherwise; an empty list gives 0. For example, existeExtensao passes &Extensao::oid, so
// only the OIDs are compared.
template <class V>
std::int32_t existe(const V& lista, const std::string& valor, std::string V::value_type::*campo) {
  for (const auto& r : lista) {
    if (r.*campo == valor) return 1;
  }
  return 0;
}

}  // namespace

// Returns a view over the static table, so the span stays valid for the whole program.
std::span<const DispatchEntry> CCertificado::dispatchTable() { return kDispatch; }

// Unlike inicialize, a failed load yields no object: the single reference from createOwned is
// released and null is returned. Callers such as CRepositorio::getCertificado therefore hand back
// null instead of an empty certificate.
ICertificado* CCertificado::createWithThumbprint(const std::string& thumbprint) {
  CCertificado* object = createOwned();
  if (object == nullptr) return nullptr;
  try {
    object->certificado_ = std::make_unique<Certificate>(thumbprint, Certificate::PorThumbprint);
  } catch (...) {
    object->Release();
    return nullptr;
  }
  return object;
}

// Text answers: without a loaded certificate the engine is not called and the answer is the empty
// text; otherwise the engine reads the model.
template <class F>
HRESULT CCertificado::texto(BSTR* out, F&& engine) {
  return frame::textResult(out, [&]() -> std::string {
    if (!certificado_) return {};
    return engine(*certificado_);
  });
}

// Integer answers: without a certificate the engine is skipped and semCertificado is answered.
// That is kSemCertificado (-30031) unless the caller passes another value.
template <class F>
HRESULT CCertificado::inteiro(std::int32_t* out, F&& engine, std::int32_t semCertificado) {
  return frame::intResult(out, [&]() -> std::int32_t {
    if (!certificado_) return semCertificado;
    return engine(*certificado_);
  });
}

// Loading and unloading.

HRESULT CCertificado::inicialize(BSTR __strHash) {
  // Any exception from loading is swallowed and still answered with S_OK. Because reset runs in
  // the handler, a failed reload also discards the certificate loaded before, and later calls see
  // no certificate.
  try {
    certificado_ = std::make_unique<Certificate>(frame::inText(__strHash), Certificate::PorThumbprint);
  } catch (...) {
    certificado_.reset();
  }
  return S_OK;
}

HRESULT CCertificado::InicializeCertBase64(BSTR __strCert64) {
  // Same contract as inicialize, with the text read as a Base64 certificate instead of a
  // thumbprint.
  try {
    certificado_ = std::make_unique<Certificate>(frame::inText(__strCert64), Certificate::PorBase64);
  } catch (...) {
    certificado_.reset();
  }
  return S_OK;
}

HRESULT CCertificado::finalize() {
  // After this every getter answers as for an object never loaded; a later inicialize may load
  // again.
  certificado_.reset();
  return S_OK;
}

// Names.

#define QZ_NOME_GETTER(metodo, parte, componente)                                        \
  HRESULT CCertificado::metodo(BSTR* __retorno) {                                       \
    return texto(__retorno, [](const Certificate& c) {                                  \
      return c.parte() != nullptr ? c.parte()->getValor(NameComponent::componente, 0) : std::string(); \
    });                                                                                  \
  }

// Each expansion answers the first value (index 0) of one name component of the subject or issuer.
// It answers the empty text when the model has no such name.
QZ_NOME_GETTER(getAssuntoCN, assunto, CN)
QZ_NOME_GETTER(getAssuntoO, assunto, O)
QZ_NOME_GETTER(getAssuntoOU, assunto, OU)
QZ_NOME_GETTER(getAssuntoL, assunto, L)
QZ_NOME_GETTER(getAssuntoS, assunto, S)
QZ_NOME_GETTER(getAssuntoC, assunto, C)
QZ_NOME_GETTER(getAssuntoE, assunto, E)
QZ_NOME_GETTER(getEmissorCN, emissor, CN)
QZ_NOME_GETTER(getEmissorO, emissor, O)
QZ_NOME_GETTER(getEmissorOU, emissor, OU)
QZ_NOME_GETTER(getEmissorL, emissor, L)
QZ_NOME_GETTER(getEmissorS, emissor, S)
QZ_NOME_GETTER(getEmissorC, emissor, C)
QZ_NOME_GETTER(getEmissorE, emissor, E)
#undef QZ_NOME_GETTER

HRESULT CCertificado::getAssunto(BSTR* __retorno) {
  // Answers the whole name as one text, as getTexto builds it, rather than a single component.
  return texto(__retorno, [](const Certificate& c) { return c.assunto() ? c.assunto()->getTexto() : std::string(); });
}

HRESULT CCertificado::getEmissor(BSTR* __retorno) {
  return texto(__retorno, [](const Certificate& c) { return c.emissor() ? c.emissor()->getTexto() : std::string(); });
}

HRESULT CCertificado::getCountAssuntoOU(std::int32_t* __retorno) {
  // Without a subject name the count is 0, while without a certificate it is -30031.
  return inteiro(__retorno, [](const Certificate& c) { return c.assunto() ? c.assunto()->getCountOU() : 0; });
}

HRESULT CCertificado::getMultiplosAssuntoOU(std::int32_t __indice, BSTR* __retorno) {
  // The index goes unchanged to getOU; the empty text is answered when there is no subject name.
  return texto(__retorno, [&](const Certificate& c) { return c.assunto() ? c.assunto()->getOU(__indice) : std::string(); });
}

HRESULT CCertificado::getCountEmissorOU(std::int32_t* __retorno) {
  return inteiro(__retorno, [](const Certificate& c) { return c.emissor() ? c.emissor()->getCountOU() : 0; });
}

HRESULT CCertificado::getMultiplosEmissorOU(std::int32_t __indice, BSTR* __retorno) {
  return texto(__retorno, [&](const Certificate& c) { return c.emissor() ? c.emissor()->getOU(__indice) : std::string(); });
}

// Loaded texts.

HRESULT CCertificado::getDataTermino(BSTR* r) { return texto(r, [](const Certificate& c) { return c.dataTermino(); }); }
HRESULT CCertificado::getDataInicio(BSTR* r) { return texto(r, [](const Certificate& c) { return c.dataInicio(); }); }
HRESULT CCertificado::getIdCertificado(BSTR* r) { return texto(r, [](const Certificate& c) { return c.idCertificado(); }); }
HRESULT CCertificado::getNumeroSerial(BSTR* r) { return texto(r, [](const Certificate& c) { return c.numeroSerial(); }); }
HRESULT CCertificado::getRFC822Name(BSTR* r) { return texto(r, [](const Certificate& c) { return c.rfc822Name(); }); }
HRESULT CCertificado::getHashIdentificadorAutoridade(BSTR* r) {
  return texto(r, [](const Certificate& c) { return c.getHashIdentificadorAutoridade(); });
}

// Holder data.

#define QZ_TITULAR_GETTER(metodo, campo) \
  HRESULT CCertificado::metodo(BSTR* r) { return texto(r, [](const Certificate& c) { return c.dadosTitular().campo; }); }

// Holder fields come from dadosTitular. Each expansion answers one field as stored, or the empty
// text without a certificate.
QZ_TITULAR_GETTER(getCPF, cpf)
QZ_TITULAR_GETTER(getRG, rg)
QZ_TITULAR_GETTER(getDataNascimentoTitular, dataNascimentoTitular)
QZ_TITULAR_GETTER(getNIS, nis)
QZ_TITULAR_GETTER(getOrgaoExpedidor, orgaoExpedidor)
QZ_TITULAR_GETTER(getCEIPF, ceiPF)
QZ_TITULAR_GETTER(getCEIPJ, ceiPJ)
QZ_TITULAR_GETTER(getCNPJ, cnpj)
QZ_TITULAR_GETTER(getNomeResponsavel, nomeResponsavel)
QZ_TITULAR_GETTER(getTituloEleitor, tituloEleitor)
QZ_TITULAR_GETTER(getZonaEleitoral, zonaEleitoral)
QZ_TITULAR_GETTER(getSecaoEleitoral, secaoEleitoral)
QZ_TITULAR_GETTER(getMunicipioUF, municipioUF)
#undef QZ_TITULAR_GETTER

HRESULT CCertificado::getTipoICPBrasil(std::int32_t* r) {
  return inteiro(r, [](const Certificate& c) { return c.getTipoICPBrasil(); });
}

// Extensions, usages, purposes, policies.

HRESULT CCertificado::existeExtensao(BSTR __OID, std::int32_t* r) {
  // The OID is converted before the wrapper runs. The match is exact, so an OID written with other
  // spacing or case answers 0.
  const std::string oid = frame::inText(__OID);
  return inteiro(r, [&](const Certificate& c) { return existe(c.extensoes(), oid, &Extensao::oid); });
}

HRESULT CCertificado::existeFinalidade(BSTR __OID, std::int32_t* r) {
  const std::string oid = frame::inText(__OID);
  return inteiro(r, [&](const Certificate& c) { return existe(c.finalidades(), oid, &Finalidade::oid); });
}

// The argument is compared with textoBit of each key usage, not with an OID.
HRESULT CCertificado::existeUsoChave(BSTR __OID, std::int32_t* r) {
  const std::string bit = frame::inText(__OID);
  return inteiro(r, [&](const Certificate& c) { return existe(c.usosChave(), bit, &UsoChave::textoBit); });
}

// Counts are of the lists the model holds, and they bound the indexed getters below: valid
// positions run from 0 to count-1.
HRESULT CCertificado::getCountUsoChaves(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return contar(c.usosChave()); }); }
HRESULT CCertificado::getCountFinalidades(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return contar(c.finalidades()); }); }
HRESULT CCertificado::getCountExtensoes(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return contar(c.extensoes()); }); }
HRESULT CCertificado::getCountUsoExtendidoChaves(std::int32_t* r) {
  return inteiro(r, [](const Certificate& c) { return contar(c.usosExtendidosChave()); });
}

// Negative or too-large positions give the empty text through elemento. For example, with 3
// usages, both p=3 and p=-1 answer empty.
HRESULT CCertificado::getUsoChaves(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) { const auto* e = elemento(c.usosChave(), p); return e ? e->textoBit : std::string(); });
}

HRESULT CCertificado::getFinalidades(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) { const auto* e = elemento(c.finalidades(), p); return e ? e->oid : std::string(); });
}

HRESULT CCertificado::getUsoExtendidoChaves(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) {
    const auto* e = elemento(c.usosExtendidosChave(), p);
    return e ? e->oid : std::string();
  });
}

HRESULT CCertificado::getExtensaoOID(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) { const auto* e = elemento(c.extensoes(), p); return e ? e->oid : std::string(); });
}

// The value's bytes as an 8-bit text, up to the first zero byte.
HRESULT CCertificado::getExtensaoValor(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) {
    const auto* e = elemento(c.extensoes(), p);
    if (e == nullptr) return std::string();
    const auto& v = e->valorExtensao;
    // strnlen stops at the first zero byte or at the value's size, whichever comes first. For a
    // 3-byte value whose second byte is zero, only the first byte is answered; a value with no
    // zero byte is answered whole.
    const auto* bytes = reinterpret_cast<const char*>(v.data());
    return std::string(bytes, ::strnlen(bytes, v.size()));
  });
}

HRESULT CCertificado::getExtensaoCritica(std::int32_t p, std::int32_t* r) {
  return inteiro(r, [&](const Certificate& c) {
    const auto* e = elemento(c.extensoes(), p);
    // There are three answers: -2 for a position outside the list, 1 only when critica equals 1,
    // and 0 for any other stored value. Without a certificate the answer is -30031.
    return e == nullptr ? -2 : (e->critica == 1 ? 1 : 0);
  });
}

HRESULT CCertificado::getCountPoliticas(std::int32_t* r) {
  return inteiro(r, [](const Certificate& c) { return c.getCountPoliticas(); });
}

// Policy positions are checked by the model itself, not by elemento.
HRESULT CCertificado::getPoliticaOID(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) { return c.getPoliticaOID(p); });
}

HRESULT CCertificado::getPoliticaCPS(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) { return c.getPoliticaCPS(p); });
}

// Constraints and keys.

HRESULT CCertificado::isAC(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return c.isAC(); }); }
HRESULT CCertificado::isRestricaoCaminho(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return c.isRestricaoCaminho(); }); }
HRESULT CCertificado::getTamanhoRestricaoCaminho(std::int32_t* r) {
  return inteiro(r, [](const Certificate& c) { return c.getTamanhoRestricaoCaminho(); });
}
HRESULT CCertificado::existeChavePrivada(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return c.existeChavePrivada(); }); }
// This is the only integer getter that passes 0 as the no-certificate answer, so an empty object
// reads as not self-signed instead of -30031.
HRESULT CCertificado::isAutoAssinada(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return c.isAutoAssinada(); }, 0); }
HRESULT CCertificado::mostrarCertificado(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return c.mostrarCertificado(); }); }

// Validity, settings.

HRESULT CCertificado::verificarValidade(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return c.verificarValidade(); }); }
// Takes a non-const model, so status may change the model's state.
HRESULT CCertificado::status(std::int32_t* r) { return inteiro(r, [](Certificate& c) { return c.status(); }); }

// The text is converted before the wrapper and moved into the model. Without a certificate the
// setting is dropped and -30031 is answered.
HRESULT CCertificado::setSenhaProxy(BSTR __senha, std::int32_t* r) {
  std::string senha = frame::inText(__senha);
  return inteiro(r, [&](Certificate& c) { return c.setSenhaProxy(std::move(senha)); });
}

HRESULT CCertificado::setLoginProxy(BSTR __login, std::int32_t* r) {
  std::string login = frame::inText(__login);
  return inteiro(r, [&](Certificate& c) { return c.setLoginProxy(std::move(login)); });
}

// Same shape as the proxy setters; the model receives the date text as given.
HRESULT CCertificado::setDataVerifica(BSTR __dataVerifica, std::int32_t* r) {
  std::string data = frame::inText(__dataVerifica);
  return inteiro(r, [&](Certificate& c) { return c.setDataVerifica(std::move(data)); });
}

// Chain.

HRESULT CCertificado::verificarCadeiaCertificacao(std::int32_t* r) {
  // Takes a non-const model because verification runs in the model. The chain getters below read
  // c.cadeia().
  return inteiro(r, [](Certificate& c) { return c.verificarCadeiaCertificacao(); });
}
HRESULT CCertificado::getCountCertificadosCadeia(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return contar(c.cadeia()); }); }
HRESULT CCertificado::getStatusCadeiaCertificacao(std::int32_t p, std::int32_t* r) {
  // Position checks for the chain are done by statusInfoCadeia, statusErroCadeia and hashCadeia,
  // not by elemento.
  return inteiro(r, [&](const Certificate& c) { return statusInfoCadeia(c.cadeia(), p); });
}
HRESULT CCertificado::getErrorCadeiaCertificacao(std::int32_t p, std::int32_t* r) {
  return inteiro(r, [&](const Certificate& c) { return statusErroCadeia(c.cadeia(), p); });
}
HRESULT CCertificado::getHashCadeiaCertificacao(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) { return hashCadeia(c.cadeia(), p); });
}

// Revocation.

HRESULT CCertificado::baixarCRL(std::int32_t* r) { return inteiro(r, [](Certificate& c) { return c.baixarCRL(); }); }
HRESULT CCertificado::existeCRL(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return c.existeCRL(); }); }
HRESULT CCertificado::verificarCRL(std::int32_t* r) { return inteiro(r, [](Certificate& c) { return c.verificarCRL(); }); }
// Counts the CRL distribution addresses that getCRL reads by position.
HRESULT CCertificado::getCountCRL(std::int32_t* r) { return inteiro(r, [](const Certificate& c) { return contar(c.enderecosCRL()); }); }
HRESULT CCertificado::getCRL(std::int32_t p, BSTR* r) {
  return texto(r, [&](const Certificate& c) { const auto* e = elemento(c.enderecosCRL(), p); return e ? e->url : std::string(); });
}
HRESULT CCertificado::getMotivoRevogacao(BSTR* r) { return texto(r, [](const Certificate& c) { return c.motivoRevogacao(); }); }
HRESULT CCertificado::getDataRevogacao(BSTR* r) { return texto(r, [](const Certificate& c) { return c.dataRevogacaoTexto(); }); }

// Only a CRL object of this component that holds a list is a list to offer; anything else answers -710,
// the answer for a list that does not belong to the certificate.
HRESULT CCertificado::setCRL(ICRL* __crl, std::int32_t* r) {
  // Without a certificate, -30031 is answered before the offered object is looked at.
  return inteiro(r, [&](Certificate& c) {
    const ZovX509CRL* oferecida = CCRL::recordOf(__crl);
    return oferecida != nullptr ? c.setCRL(*oferecida) : -710;
  });
}

// A new CRL object with its own copy of the certificate's list; no object without a list.
HRESULT CCertificado::getLCR(ICRL** __crl) {
  // The out pointer is cleared first, so every S_OK path without a list, including a failed copy,
  // leaves null for the caller.
  if (__crl == nullptr) return E_POINTER;
  *__crl = nullptr;
  try {
    // The new CCRL holds its own copy of the record, so it does not depend on this object keeping
    // its certificate.
    if (certificado_ && certificado_->lcr() != nullptr) *__crl = CCRL::createWithRecord(*certificado_->lcr());
  } catch (...) {
    *__crl = nullptr;
  }
  return S_OK;
}

}  // namespace qz
