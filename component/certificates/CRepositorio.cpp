/*
 * Implements the store automation object: a name-to-id table for late-bound calls, plus methods
 * that forward to the owned Repositorio. Those methods convert texts and wrap answers with the
 * frame helpers. Certificates asked for by position come back as new certificate objects loaded by
 * their thumbprint.
 */
#include "component/certificates/CRepositorio.h"

#include <array>

#include "component/certificates/CCertificado.h"
#include "component/certificates/RepositorioCodigos.h"
#include "component/frame/CallingPattern.h"

namespace qz {
namespace {

using frame::DispatchEntry;
using frame::invokeMethod;

// Ids run 1 to 8 in order; a new method needs an entry here and a larger array size.
const std::array<DispatchEntry, 8> kDispatch = {{
    {u"finalize", 1, &invokeMethod<&IRepositorio::finalize>},
    {u"inicialize", 2, &invokeMethod<&IRepositorio::inicialize>},
    {u"adicionar", 3, &invokeMethod<&IRepositorio::adicionar>},
    {u"adicionarDoArquivo", 4, &invokeMethod<&IRepositorio::adicionarDoArquivo>},
    {u"getCertificado", 5, &invokeMethod<&IRepositorio::getCertificado>},
    {u"getCountCertificados", 6, &invokeMethod<&IRepositorio::getCountCertificados>},
    {u"getCertificadoBase64", 7, &invokeMethod<&IRepositorio::getCertificadoBase64>},
    {u"existeCartaoLeitora", 8, &invokeMethod<&IRepositorio::existeCartaoLeitora>},
}};

}  // namespace

std::span<const DispatchEntry> CRepositorio::dispatchTable() { return kDispatch; }

HRESULT CRepositorio::finalize() {
  repositorio_.finalize();
  return S_OK;
}

// Without a result: a failure to open leaves the object without a store, as any other failure here.
HRESULT CRepositorio::inicialize(BSTR __local, std::int32_t __armazenamento) {
  try {
    repositorio_.inicialize(frame::inText(__local), __armazenamento);
  } catch (...) {
    // Because the handler calls finalize, a failed open is answered like a success and leaves the
    // object as finalize leaves it.
    repositorio_.finalize();
  }
  return S_OK;
}

// Only this method and existeCartaoLeitora pass a code from RepositorioCodigos to intResult as a
// third argument.
HRESULT CRepositorio::adicionar(BSTR __certificado, std::int32_t __FLAG, std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] { return repositorio_.adicionar(frame::inText(__certificado), __FLAG); },
                          repositorio::kCertificadoRecusado);
}

HRESULT CRepositorio::adicionarDoArquivo(BSTR __arquivo, std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] { return repositorio_.adicionarDoArquivo(frame::inText(__arquivo)); });
}

HRESULT CRepositorio::getCertificado(std::int32_t __i, ICertificado** __certificado) {
  if (__certificado == nullptr) return E_POINTER;
  *__certificado = nullptr;
  try {
    const auto hash = repositorio_.hash(__i);
    // An absent or empty hash gives a null certificate with S_OK. Otherwise the caller owns the
    // one reference of the new object, and a thumbprint that does not load also gives null.
    if (hash && !hash->empty()) *__certificado = CCertificado::createWithThumbprint(*hash);
  } catch (...) {
    *__certificado = nullptr;
  }
  return S_OK;
}

HRESULT CRepositorio::getCountCertificados(std::int32_t* __retorno) {
  // The count is the size of the hash list, the same list getCertificado indexes.
  return frame::intResult(__retorno, [&] { return static_cast<std::int32_t>(repositorio_.hashes().size()); });
}

HRESULT CRepositorio::getCertificadoBase64(std::int32_t __i, BSTR* __strCertBase64) {
  return frame::textResult(__strCertBase64, [&] { return repositorio_.certificadoBase64(__i); });
}

HRESULT CRepositorio::existeCartaoLeitora(std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] { return repositorio_.existeCartaoLeitora(); }, repositorio::kSemCartao);
}

}  // namespace qz
