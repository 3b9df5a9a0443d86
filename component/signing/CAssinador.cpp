/*
 * Implements the Assinador automation methods by forwarding each to the owned Signer engine or to
 * the hash functions, with frame::intResult and frame::textResult turning the answer into the
 * [out,retval] value. Late binding goes through a 14-entry table. Most entries use the generic
 * invokeMethod thunk; the four memory-signing methods use invocarComAssinatura, which also returns
 * the signature text through the caller's by-reference argument. The CRL flag set by
 * setAddCrlCaminhoCert is object state that every signing call passes to the engine, so it must be
 * set before the signing calls it should affect.
 */
#include "component/signing/CAssinador.h"

#include <array>
#include <string>
#include <utility>

#include "component/frame/CallingPattern.h"
#include "component/signing/HashServices.h"

namespace qz {
namespace {

using frame::DispatchEntry;
using frame::invokeMethod;

// Late binding of the memory methods, whose signature text comes back through an [out] or [in,out]
// argument before the [out,retval] status: the caller passes a VT_BYREF|VT_BSTR, a
// VT_BYREF|VT_VARIANT (what scripts pass), or nothing it wants back (VT_EMPTY, VT_ERROR).
template <auto Method, std::size_t... In>
HRESULT invocarComAssinatura(IDispatch* self, DISPPARAMS* params, VARIANT* result, std::uint32_t* argErr,
                             std::index_sequence<In...>) {
  // textos counts the leading text inputs, and the signature slot is one more argument. assineMem
  // (3 texts) therefore expects cArgs of 4, and its status comes back as the result.
  constexpr std::size_t textos = sizeof...(In);
  if (params == nullptr || params->cArgs != textos + 1) return DISP_E_BADPARAMCOUNT;
  // Each InArg<BSTR> keeps any decimal text made from an integer argument alive until the call
  // ends.
  std::array<frame::detail::InArg<BSTR>, textos> in;
  // rgvarg[0] is the signature slot, so text parameter k sits at rgvarg[textos-k]: with 3 texts,
  // the first is rgvarg[3] and the third is rgvarg[1].
  for (std::size_t k = 0; k < textos; ++k) {
    // Arguments arrive in reverse order: the first parameter is the last VARIANT.
    if (const HRESULT h = in[k].load(params->rgvarg[textos - k]); FAILED(h)) {
      // argErr reports the index into rgvarg, not the parameter's position.
      if (argErr != nullptr) *argErr = static_cast<std::uint32_t>(textos - k);
      return h;
    }
  }
  VARIANT& saida = params->rgvarg[0];
  const VARTYPE vt = saida.vt;
  // VT_EMPTY, or VT_ERROR as passed for an omitted argument, means the caller wants no text; the
  // signature is still produced, then freed.
  const bool descartar = vt == VT_EMPTY || vt == VT_ERROR;
  // Anything else must be a non-null reference to a BSTR or a VARIANT. A by-value BSTR or a null
  // reference is refused as a mismatch on argument 0 before the method runs.
  if (!descartar && !((vt == (VT_BYREF | VT_BSTR) || vt == (VT_BYREF | VT_VARIANT)) && saida.byref != nullptr)) {
    if (argErr != nullptr) *argErr = 0;
    return DISP_E_TYPEMISMATCH;
  }
  // The result is cleared before the call, so what it held is released even when the method fails.
  if (result != nullptr) VariantClear(result);
  BSTR assinatura = nullptr;
  std::int32_t status = 0;
  // invokeMethod cannot serve these methods: there, only the last parameter may be an output,
  // while here the BSTR* comes before the status.
  const HRESULT h = (static_cast<CAssinador*>(self)->*Method)(in[In].get()..., &assinatura, &status);
  if (descartar) {
    SysFreeString(assinatura);
  } else if (vt == (VT_BYREF | VT_BSTR)) {
    // A BSTR reference is [in,out], so its old text is freed before the new one takes its place.
    SysFreeString(*saida.pbstrVal);
    *saida.pbstrVal = assinatura;
  } else {
    // A VARIANT reference is cleared first, releasing whatever it held, and then becomes a VT_BSTR
    // that owns the new text.
    VariantClear(saida.pvarVal);
    saida.pvarVal->vt = VT_BSTR;
    saida.pvarVal->bstrVal = assinatura;
  }
  // The status is stored as VT_I4 whatever h reports.
  if (result != nullptr) *result = qz::com::variantI4(status);
  return h;
}

// Textos is the number of leading text parameters: 3 for assineMem, coAssineMem and
// assineMemDetached, and 4 for coAssineMemDetached, which adds the original.
template <auto Method, std::size_t Textos>
HRESULT invocarComAssinatura(IDispatch* self, DISPPARAMS* params, VARIANT* result, std::uint32_t* argErr) {
  return invocarComAssinatura<Method>(self, params, result, argErr, std::make_index_sequence<Textos>{});
}

// Each DISPID is the entry's position, from 1 to 14. Names are matched without regard to ASCII
// case, so no two entries may differ only in case.
const std::array<DispatchEntry, 14> kDispatch = {{
    {u"assineArquivo", 1, &invokeMethod<&IAssinador::assineArquivo>},
    {u"coAssineArquivo", 2, &invokeMethod<&IAssinador::coAssineArquivo>},
    {u"assineMem", 3, &invocarComAssinatura<&CAssinador::assineMem, 3>},
    {u"retorneAssinaturaMem", 4, &invokeMethod<&IAssinador::retorneAssinaturaMem>},
    {u"coAssineMem", 5, &invocarComAssinatura<&CAssinador::coAssineMem, 3>},
    {u"setDataHora", 6, &invokeMethod<&IAssinador::setDataHora>},
    {u"setFormatoDadosMemoria", 7, &invokeMethod<&IAssinador::setFormatoDadosMemoria>},
    {u"hashDoArquivo", 8, &invokeMethod<&IAssinador::hashDoArquivo>},
    {u"hashDados", 9, &invokeMethod<&IAssinador::hashDados>},
    {u"assineArquivoDetached", 10, &invokeMethod<&IAssinador::assineArquivoDetached>},
    {u"assineMemDetached", 11, &invocarComAssinatura<&CAssinador::assineMemDetached, 3>},
    {u"setAddCrlCaminhoCert", 12, &invokeMethod<&IAssinador::setAddCrlCaminhoCert>},
    {u"coAssineArquivoDetached", 13, &invokeMethod<&IAssinador::coAssineArquivoDetached>},
    {u"coAssineMemDetached", 14, &invocarComAssinatura<&CAssinador::coAssineMemDetached, 4>},
}};

}  // namespace

std::span<const DispatchEntry> CAssinador::dispatchTable() { return kDispatch; }

// When liberarAnterior is false, the slot's old content is overwritten without being freed. The
// engine's text is converted from ANSI, and an exception or a null conversion falls back to an
// empty text.
void CAssinador::entregarAssinatura(BSTR* assinatura, bool liberarAnterior) const {
  if (assinatura == nullptr) return;
  if (liberarAnterior) SysFreeString(*assinatura);
  *assinatura = nullptr;
  try {
    *assinatura = qz::com::allocBstrFromAnsi(engine_.assinaturaTexto());
  } catch (...) {
    *assinatura = nullptr;
  }
  if (*assinatura == nullptr) *assinatura = qz::com::allocBstr(u"");
}

HRESULT CAssinador::assineArquivo(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hashCert,
                                  std::int32_t* __status) {
  // assineArquivo and assineArquivoDetached share engine_.assineArquivo; the only difference is
  // the fifth argument, false here and true in the Detached form.
  return frame::intResult(__status, [&] {
    return engine_.assineArquivo(frame::inText(__arq), frame::inText(__caminho), frame::inText(__descricao),
                                 frame::inText(__hashCert), false, adicionarCrl_);
  });
}

HRESULT CAssinador::coAssineArquivo(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hash, std::int32_t* __status) {
  return frame::intResult(__status, [&] {
    // coAssineArquivo passes an empty original and false, where coAssineArquivoDetached passes
    // __original and true.
    return engine_.coAssineArquivo(frame::inText(__arq), std::string(), frame::inText(__caminho),
                                   frame::inText(__descricao), frame::inText(__hash), false, adicionarCrl_);
  });
}

HRESULT CAssinador::assineMem(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura,
                              std::int32_t* __status) {
  const HRESULT h = frame::intResult(__status, [&] {
    return engine_.assineMem(frame::inText(__mem), frame::inText(__descricao), frame::inText(__hashCert), false,
                             adicionarCrl_);
  });
  // The text is handed over after the status is computed, whatever the status or HRESULT, so the
  // slot gets the engine's signature text as it stands after the call.
  entregarAssinatura(__assinatura, false);
  return h;
}

HRESULT CAssinador::retorneAssinaturaMem(BSTR* __retorno) {
  // Reads the same engine text that the memory-signing methods hand back through their signature
  // argument.
  return frame::textResult(__retorno, [&] { return engine_.assinaturaTexto(); });
}

HRESULT CAssinador::coAssineMem(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura,
                                std::int32_t* __status) {
  const HRESULT h = frame::intResult(__status, [&] {
    return engine_.coAssineMem(frame::inText(__mem), std::string(), frame::inText(__descricao),
                               frame::inText(__hashCert), false, adicionarCrl_);
  });
  entregarAssinatura(__assinatura, false);
  return h;
}

HRESULT CAssinador::setDataHora(std::int32_t __dia, std::int32_t __mes, std::int32_t __ano, std::int32_t __hora,
                                std::int32_t __minutos, std::int32_t __segundos, std::int32_t __milisegundos,
                                std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] {
    // All seven values go to the engine unchanged; no range is checked here.
    return engine_.setDataHora(__dia, __mes, __ano, __hora, __minutos, __segundos, __milisegundos);
  });
}

HRESULT CAssinador::setFormatoDadosMemoria(std::int32_t __formato, std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] { return engine_.setFormatoDadosMemoria(__formato); });
}

HRESULT CAssinador::hashDoArquivo(BSTR __arquivo, BSTR* __retorno) {
  // The hash methods do not touch engine_, so they need no earlier signing call or setting.
  return frame::textResult(__retorno, [&] { return qz::hashDoArquivo(frame::inText(__arquivo)); });
}

HRESULT CAssinador::hashDados(BSTR __dados, std::int32_t __tamanho, BSTR* __retorno) {
  return frame::textResult(__retorno, [&] { return qz::hashDados(frame::inText(__dados), __tamanho); });
}

HRESULT CAssinador::assineArquivoDetached(BSTR __arq, BSTR __caminho, BSTR __descricao, BSTR __hashCert,
                                          std::int32_t* __status) {
  return frame::intResult(__status, [&] {
    return engine_.assineArquivo(frame::inText(__arq), frame::inText(__caminho), frame::inText(__descricao),
                                 frame::inText(__hashCert), true, adicionarCrl_);
  });
}

HRESULT CAssinador::assineMemDetached(BSTR __mem, BSTR __descricao, BSTR __hashCert, BSTR* __assinatura,
                                      std::int32_t* __status) {
  const HRESULT h = frame::intResult(__status, [&] {
    return engine_.assineMem(frame::inText(__mem), frame::inText(__descricao), frame::inText(__hashCert), true,
                             adicionarCrl_);
  });
  entregarAssinatura(__assinatura, true);
  return h;
}

// Only the value 1 turns CRL addition on; 0, 2 or any other value turns it off. The call always
// reports 1.
HRESULT CAssinador::setAddCrlCaminhoCert(std::int32_t __intAdicionar, std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] {
    adicionarCrl_ = __intAdicionar == 1;
    return 1;
  });
}

HRESULT CAssinador::coAssineArquivoDetached(BSTR __arq, BSTR __original, BSTR __caminho, BSTR __descricao,
                                            BSTR __hashCert, std::int32_t* __status) {
  return frame::intResult(__status, [&] {
    return engine_.coAssineArquivo(frame::inText(__arq), frame::inText(__original), frame::inText(__caminho),
                                   frame::inText(__descricao), frame::inText(__hashCert), true, adicionarCrl_);
  });
}

HRESULT CAssinador::coAssineMemDetached(BSTR __mem, BSTR __original, BSTR __descricao, BSTR __hashCert,
                                        BSTR* __assinatura, std::int32_t* __status) {
  const HRESULT h = frame::intResult(__status, [&] {
    return engine_.coAssineMem(frame::inText(__mem), frame::inText(__original), frame::inText(__descricao),
                               frame::inText(__hashCert), true, adicionarCrl_);
  });
  // Like assineMemDetached, this frees what the slot held before storing the engine's text.
  entregarAssinatura(__assinatura, true);
  return h;
}

}  // namespace qz
