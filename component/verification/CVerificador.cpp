/*
 * Exposes the verifier through the dispatch interface. Each method turns its BSTR and integer
 * arguments into standard types, calls the wrapped verifier_, and lets frame helpers write the out
 * value and produce the HRESULT. Per-signature getters look a record up by index and give a
 * fallback when the index names no signer. The certificate, timestamp and CRL getters hand out new
 * objects built from a record; failing to build one leaves the out pointer null and still returns
 * S_OK.
 */
#include "component/verification/CVerificador.h"

#include <array>
#include <cstring>

#include "component/certificates/CCertificado.h"
#include "component/crl/CCRL.h"
#include "component/frame/CallingPattern.h"
#include "component/timestamps/CCarimbo.h"
#include "component/timestamps/CarimboTempo.h"

namespace qz {
namespace {

using frame::DispatchEntry;
using frame::invokeMethod;

// Maps each late-bound name to dispids 1 to 26 and to the member that invokeMethod forwards to.
// The array size has to follow the number of entries.
const std::array<DispatchEntry, 26> kDispatch = {{
    {u"verifiqueAssinatura", 1, &invokeMethod<&IVerificador::verifiqueAssinatura>},
    {u"getCountAssinaturas", 2, &invokeMethod<&IVerificador::getCountAssinaturas>},
    {u"getStatusCertificado", 3, &invokeMethod<&IVerificador::getStatusCertificado>},
    {u"getStatusAssinatura", 4, &invokeMethod<&IVerificador::getStatusAssinatura>},
    {u"getHash", 5, &invokeMethod<&IVerificador::getHash>},
    {u"getArquivo", 6, &invokeMethod<&IVerificador::getArquivo>},
    {u"getNomeArquivo", 7, &invokeMethod<&IVerificador::getNomeArquivo>},
    {u"getDescricao", 8, &invokeMethod<&IVerificador::getDescricao>},
    {u"extrairDocumento", 9, &invokeMethod<&IVerificador::extrairDocumento>},
    {u"getCertificado", 10, &invokeMethod<&IVerificador::getCertificado>},
    {u"getStatusCadeia", 11, &invokeMethod<&IVerificador::getStatusCadeia>},
    {u"inicialize", 12, &invokeMethod<&IVerificador::inicialize>},
    {u"finalize", 13, &invokeMethod<&IVerificador::finalize>},
    {u"verifiqueAssinaturaMem", 14, &invokeMethod<&IVerificador::verifiqueAssinaturaMem>},
    {u"getDataUTC", 15, &invokeMethod<&IVerificador::getDataUTC>},
    {u"getDataCalculada", 16, &invokeMethod<&IVerificador::getDataCalculada>},
    {u"setFormatoDadosMemoria", 17, &invokeMethod<&IVerificador::setFormatoDadosMemoria>},
    {u"getHashDocumentoOriginal", 18, &invokeMethod<&IVerificador::getHashDocumentoOriginal>},
    {u"verifiqueAssinaturaDetached", 19, &invokeMethod<&IVerificador::verifiqueAssinaturaDetached>},
    {u"verifiqueAssinaturaMemDetached", 20, &invokeMethod<&IVerificador::verifiqueAssinaturaMemDetached>},
    {u"getDataCarimboTempo", 21, &invokeMethod<&IVerificador::getDataCarimboTempo>},
    {u"getStatusCarimboTempo", 22, &invokeMethod<&IVerificador::getStatusCarimboTempo>},
    {u"getCarimboAssinatura", 23, &invokeMethod<&IVerificador::getCarimboAssinatura>},
    {u"getLCR", 24, &invokeMethod<&IVerificador::getLCR>},
    {u"getCountCRLs", 25, &invokeMethod<&IVerificador::getCountCRLs>},
    {u"isArquivoAssinadoDetached", 26, &invokeMethod<&IVerificador::isArquivoAssinadoDetached>},
}};

}  // namespace

// A span over the namespace-scope array, so it stays valid for the program's whole run.
std::span<const DispatchEntry> CVerificador::dispatchTable() { return kDispatch; }

// A record's text, or the null text when the index names no signer.
template <class F>
HRESULT CVerificador::texto(std::int32_t indice, BSTR* out, F campo) {
  // The record is looked up inside the lambda that optionalTextResult runs, and campo reads the
  // field from it by reference.
  return frame::optionalTextResult(out, [&]() -> std::optional<std::string> {
    const VerifierStatus* r = verifier_.recordAt(indice);
    if (r == nullptr) return std::nullopt;
    return campo(*r);
  });
}

// The integer twin of texto: an index that names no signer gives kSemRegistro without calling
// campo.
template <class F>
HRESULT CVerificador::inteiro(std::int32_t indice, std::int32_t* out, F campo) {
  return frame::intResult(out, [&] {
    const VerifierStatus* r = verifier_.recordAt(indice);
    return r == nullptr ? kSemRegistro : campo(*r);
  });
}

// Verification calls.

HRESULT CVerificador::verifiqueAssinatura(BSTR __arq, std::int32_t* r) {
  // The text is converted before the lambda, which captures it by reference. The attached calls
  // pass an empty original and 0; the detached ones pass the original and 1.
  const std::string arq = frame::inText(__arq);
  return frame::intResult(r, [&] { return verifier_.verifyFile(arq, std::string(), 0); });
}

HRESULT CVerificador::verifiqueAssinaturaDetached(BSTR __arqAssinado, BSTR __arqOriginal, std::int32_t* r) {
  const std::string assinado = frame::inText(__arqAssinado);
  const std::string original = frame::inText(__arqOriginal);
  return frame::intResult(r, [&] { return verifier_.verifyFile(assinado, original, 1); });
}

HRESULT CVerificador::verifiqueAssinaturaMem(BSTR __mem, std::int32_t* r) {
  const std::string mem = frame::inText(__mem);
  return frame::intResult(r, [&] { return verifier_.verifyMemory(mem, std::string(), 0); });
}

HRESULT CVerificador::verifiqueAssinaturaMemDetached(BSTR __memAssinada, BSTR __memOriginal, std::int32_t* r) {
  const std::string assinada = frame::inText(__memAssinada);
  const std::string original = frame::inText(__memOriginal);
  return frame::intResult(r, [&] { return verifier_.verifyMemory(assinada, original, 1); });
}

// The format is forwarded as is; its result code is the verifier's.
HRESULT CVerificador::setFormatoDadosMemoria(std::int32_t __formato, std::int32_t* r) {
  return frame::intResult(r, [&] { return verifier_.setMemoryFormat(__formato); });
}

HRESULT CVerificador::extrairDocumento(BSTR __arq, BSTR __caminho, std::int32_t __FLAG, std::int32_t __toVerify,
                                       std::int32_t __sobrescrever, std::int32_t* r) {
  const std::string arq = frame::inText(__arq);
  const std::string caminho = frame::inText(__caminho);
  // __toVerify becomes a bool, so any nonzero value is true; __FLAG and __sobrescrever pass
  // through as integers.
  return frame::intResult(r, [&] { return verifier_.extractDocument(arq, caminho, __FLAG, __toVerify != 0, __sobrescrever); });
}

HRESULT CVerificador::isArquivoAssinadoDetached(BSTR __arq, std::int32_t* r) {
  const std::string arq = frame::inText(__arq);
  return frame::intResult(r, [&] { return verifier_.isDetachedFile(arq); });
}

// Both do nothing and always succeed, so no call order is needed around them.
HRESULT CVerificador::inicialize() { return S_OK; }
HRESULT CVerificador::finalize() { return S_OK; }

// Record getters.

HRESULT CVerificador::getCountAssinaturas(std::int32_t* r) { return frame::intResult(r, [&] { return verifier_.recordCount(); }); }
// CRLs are counted apart from signatures; getLCR indexes that separate list.
HRESULT CVerificador::getCountCRLs(std::int32_t* r) { return frame::intResult(r, [&] { return verifier_.crlCount(); }); }

HRESULT CVerificador::getStatusCertificado(std::int32_t i, std::int32_t* r) {
  return inteiro(i, r, [](const VerifierStatus& s) { return s.statusCertificado; });
}
HRESULT CVerificador::getStatusAssinatura(std::int32_t i, std::int32_t* r) {
  return inteiro(i, r, [](const VerifierStatus& s) { return s.statusAssinatura; });
}
HRESULT CVerificador::getStatusCadeia(std::int32_t i, std::int32_t* r) {
  return inteiro(i, r, [](const VerifierStatus& s) { return s.statusCadeia; });
}
HRESULT CVerificador::getStatusCarimboTempo(std::int32_t i, std::int32_t* r) {
  // An unknown index and a signer without a timestamp record both answer kSemRegistro.
  return inteiro(i, r, [](const VerifierStatus& s) { return s.carimbo ? s.carimbo->status() : kSemRegistro; });
}

HRESULT CVerificador::getHash(std::int32_t i, BSTR* r) { return texto(i, r, [](const VerifierStatus& s) { return s.hash; }); }
HRESULT CVerificador::getNomeArquivo(std::int32_t i, BSTR* r) { return texto(i, r, [](const VerifierStatus& s) { return s.nomeArquivo; }); }
HRESULT CVerificador::getDescricao(std::int32_t i, BSTR* r) { return texto(i, r, [](const VerifierStatus& s) { return s.descricao; }); }
// This is the signature record's own field, not the timestamp's time; getDataCarimboTempo gives
// that one.
HRESULT CVerificador::getDataUTC(std::int32_t i, BSTR* r) { return texto(i, r, [](const VerifierStatus& s) { return s.dataUTC; }); }
HRESULT CVerificador::getDataCalculada(std::int32_t i, BSTR* r) {
  return texto(i, r, [](const VerifierStatus& s) { return s.dataCalculada; });
}
HRESULT CVerificador::getHashDocumentoOriginal(std::int32_t i, BSTR* r) {
  return texto(i, r, [](const VerifierStatus& s) { return s.hashDocumentoOriginal; });
}

// The content as a text: it ends at its first zero byte.
HRESULT CVerificador::getArquivo(std::int32_t i, BSTR* r) {
  return texto(i, r, [](const VerifierStatus& s) {
    // strnlen stops at the first zero or at the buffer's size, so content without a zero is taken
    // whole and no byte past the buffer is read. For example, 41 42 00 43 gives "AB".
    const auto* bytes = reinterpret_cast<const char*>(s.arquivo.data());
    return std::string(bytes, ::strnlen(bytes, s.arquivo.size()));
  });
}

HRESULT CVerificador::getDataCarimboTempo(std::int32_t i, BSTR* r) {
  // Gives the timestamp's local time. With no record, or no timestamp record, it gives the null
  // text rather than an empty one.
  return frame::optionalTextResult(r, [&]() -> std::optional<std::string> {
    const VerifierStatus* s = verifier_.recordAt(i);
    if (s == nullptr || !s->carimbo) return std::nullopt;
    return s->carimbo->dataCalculada();
  });
}

// Handed-out objects: each a new instance with the one reference the caller owns.

HRESULT CVerificador::getCertificado(std::int32_t i, ICertificado** r) {
  // A null out pointer is the only error. Otherwise *r is cleared first, so every path, the
  // exception path included, leaves it defined.
  if (r == nullptr) return E_POINTER;
  *r = nullptr;
  try {
    // Passes the record's hash as the thumbprint; an index that names no signer leaves *r null.
    if (const VerifierStatus* s = verifier_.recordAt(i)) *r = CCertificado::createWithThumbprint(s->hash);
  } catch (...) {
    *r = nullptr;
  }
  // S_OK even when no object was made, so callers must test *r for null.
  return S_OK;
}

HRESULT CVerificador::getCarimboAssinatura(std::int32_t indice, ICarimbo** r) {
  if (r == nullptr) return E_POINTER;
  *r = nullptr;
  try {
    const VerifierStatus* s = verifier_.recordAt(indice);
    // Both the temCarimbo flag and a held record are needed; either one alone yields null.
    if (s != nullptr && s->temCarimbo != 0 && s->carimbo) *r = CCarimbo::createWithRecord(s->carimbo);
  } catch (...) {
    *r = nullptr;
  }
  return S_OK;
}

HRESULT CVerificador::getLCR(std::int32_t __indice, ICRL** r) {
  if (r == nullptr) return E_POINTER;
  *r = nullptr;
  try {
    // The index refers to the CRL list, not to the signatures; an index with no CRL leaves *r
    // null.
    if (const ZovX509CRL* lista = verifier_.crlAt(__indice)) *r = CCRL::createWithRecord(*lista);
  } catch (...) {
    *r = nullptr;
  }
  return S_OK;
}

}  // namespace qz
