/*
 * Implements the CRL automation object. A dispatch table maps each method name to its dispid and
 * member, and each member reads from the owned ZovX509CRL record through lista(), which hides a
 * record without a list. Text answers go through frame::textResult, and integer answers through
 * frame::intResult with the fallback value passed to it. Only createWithRecord and inicializar set
 * the record. recordOf lets other objects of the component reach a CRL object's record through
 * IID_CCRLRecord, which QueryInterface answers before the frame does.
 */
#include "component/crl/CCRL.h"

#include <array>
#include <filesystem>

#include "component/frame/CallingPattern.h"
#include "platform/shell/OpenWith.h"
#include "platform/store/AtomicFile.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

using frame::DispatchEntry;
using frame::invokeMethod;

// The names and dispids follow ICRL's slot order, with dispid n at slot n+6: sixteen entries, one
// per method.
const std::array<DispatchEntry, 16> kDispatch = {{
    {u"getDataInicio", 1, &invokeMethod<&ICRL::getDataInicio>},
    {u"getDataTermino", 2, &invokeMethod<&ICRL::getDataTermino>},
    {u"getAlgoritmoAssinatura", 3, &invokeMethod<&ICRL::getAlgoritmoAssinatura>},
    {u"getEmissorCN", 4, &invokeMethod<&ICRL::getEmissorCN>},
    {u"getEmissorC", 5, &invokeMethod<&ICRL::getEmissorC>},
    {u"getEmissorO", 6, &invokeMethod<&ICRL::getEmissorO>},
    {u"getEmissorOU", 7, &invokeMethod<&ICRL::getEmissorOU>},
    {u"getEmissorL", 8, &invokeMethod<&ICRL::getEmissorL>},
    {u"getEmissorS", 9, &invokeMethod<&ICRL::getEmissorS>},
    {u"getEmissorE", 10, &invokeMethod<&ICRL::getEmissorE>},
    {u"getEmissor", 11, &invokeMethod<&ICRL::getEmissor>},
    {u"getNumeroLista", 12, &invokeMethod<&ICRL::getNumeroLista>},
    {u"getMultiplosEmissorOU", 13, &invokeMethod<&ICRL::getMultiplosEmissorOU>},
    {u"getVersao", 14, &invokeMethod<&ICRL::getVersao>},
    {u"visualizarLCR", 15, &invokeMethod<&ICRL::visualizarLCR>},
    {u"inicializar", 16, &invokeMethod<&ICRL::inicializar>},
}};

// The issuer's name made into a plain file name: it never names a folder, never climbs out of one
// and is never empty.
std::string plainFileName(std::string name) {
  for (char& ch : name) {
    const auto u = static_cast<unsigned char>(ch);
    // Separators and control characters become '_', so the name cannot reach another folder;
    // "AC/Raiz" becomes "AC_Raiz".
    if (ch == '/' || ch == '\\' || u < 0x20 || u == 0x7F) ch = '_';
  }
  // An empty name, or one made only of dots such as "." or "..", would name nothing or a folder,
  // so it becomes "lcr".
  if (name.find_first_not_of('.') == std::string::npos) return "lcr";
  return name;
}

}  // namespace

std::span<const DispatchEntry> CCRL::dispatchTable() { return kDispatch; }

ICRL* CCRL::createWithRecord(const ZovX509CRL& record) {
  CCRL* object = createOwned();
  if (object == nullptr) return nullptr;
  try {
    object->registro_ = std::make_unique<ZovX509CRL>(record);
  } catch (...) {
    object->Release();
    return nullptr;
  }
  return object;
}

HRESULT CCRL::QueryInterface(const GUID& riid, void** out) {
  // The private identity hands out this object itself and adds a reference, as QueryInterface
  // requires; any other identity goes to the frame.
  if (out != nullptr && riid == IID_CCRLRecord) {
    *out = this;
    AddRef();
    return S_OK;
  }
  return AutomationObject::QueryInterface(riid, out);
}

const ZovX509CRL* CCRL::recordOf(IUnknown* object) {
  if (object == nullptr) return nullptr;
  void* raw = nullptr;
  // Any object that is not a CRL object of this component refuses IID_CCRLRecord.
  if (FAILED(object->QueryInterface(IID_CCRLRecord, &raw)) || raw == nullptr) return nullptr;
  auto* crl = static_cast<CCRL*>(raw);
  // lista() is null when the record holds no list, so an empty CRL object also gives null.
  const ZovX509CRL* record = crl->lista();
  // The returned pointer stays usable only while the caller's reference keeps the object alive and
  // inicializar does not replace its record.
  crl->Release();  // the caller holds its own reference to the object
  return record;
}

template <class F>
HRESULT CCRL::emissorTexto(BSTR* out, F field) {
  return frame::textResult(out, [&]() -> std::string {
    const ZovX509CRL* l = lista();
    // A record without a list, or a list whose issuer name could not be rendered, answers the
    // empty text.
    if (l == nullptr || !l->emissor()) return {};
    return field(*l->emissor());
  });
}

HRESULT CCRL::getDataInicio(BSTR* __retorno) {
  return frame::textResult(__retorno, [&] { return lista() ? lista()->dataInicioTexto() : std::string(); });
}

HRESULT CCRL::getDataTermino(BSTR* __retorno) {
  return frame::textResult(__retorno, [&] { return lista() ? lista()->dataTerminoTexto() : std::string(); });
}

HRESULT CCRL::getAlgoritmoAssinatura(BSTR* __retorno) {
  return frame::textResult(__retorno, [&] { return lista() ? lista()->algoritmoNome() : std::string(); });
}

HRESULT CCRL::getEmissorCN(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.cn; }); }
HRESULT CCRL::getEmissorC(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.c; }); }
HRESULT CCRL::getEmissorO(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.o; }); }
HRESULT CCRL::getEmissorOU(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.ou; }); }
HRESULT CCRL::getEmissorL(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.l; }); }
HRESULT CCRL::getEmissorS(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.s; }); }
HRESULT CCRL::getEmissorE(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.e; }); }
HRESULT CCRL::getEmissor(BSTR* r) { return emissorTexto(r, [](const ZovX509CRL::Emissor& e) { return e.texto; }); }

// A list without a CRL number, or with one that does not fit 32 bits, answers as an object without a
// record does: the number is not there to give.
HRESULT CCRL::getNumeroLista(std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] {
    const ZovX509CRL* l = lista();
    // numero() is empty both when the list has no CRL-number extension and when the number cannot
    // be given as a 32-bit value.
    const auto n = l != nullptr ? l->numero() : std::nullopt;
    return n ? *n : kSemRegistro;
  }, kSemRegistro);
}

// The record keeps only the last OU of the issuer, so there are no several OUs to give: the empty text.
HRESULT CCRL::getMultiplosEmissorOU(std::int32_t, BSTR* __retorno) {
  return frame::textResult(__retorno, [] { return std::string(); });
}

HRESULT CCRL::getVersao(std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] {
    const ZovX509CRL* l = lista();
    // lista() is non-null only when the record holds a list, so versao() has a value here; it is
    // the raw OpenSSL version field, 0 for v1 and 1 for v2.
    return l != nullptr ? static_cast<std::int32_t>(*l->versao()) : kSemRegistro;
  }, kSemRegistro);
}

HRESULT CCRL::visualizarLCR(std::int32_t* __retorno) {
  return frame::intResult(__retorno, [&] {
    const ZovX509CRL* l = lista();
    if (l == nullptr) return kSemRegistro;
    // The file is named after the issuer's CN, else its O; when both are empty, plainFileName
    // turns the name into "lcr".
    std::string name = l->emissor() ? l->emissor()->cn : std::string();
    if (name.empty() && l->emissor()) name = l->emissor()->o;
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec);  // TMPDIR, else /tmp
    // Without a temporary folder nothing is written, yet the answer is still 1, as it is for every
    // record with a list.
    if (ec) return 1;
    const auto path = folder / text::ansiToUtf8(plainFileName(name) + ".crl");
    // Any earlier file of that name is removed first; failure to remove it is ignored.
    std::filesystem::remove(path, ec);
    // The DER bytes are written atomically with mode 0644, and the file is opened in its
    // associated program only if the write succeeded.
    if (store::writeFileAtomically(path, l->bytesCodificados(), 0644)) shell::openWithAssociatedProgram(path);
    return 1;
  }, 1);
}

// A file that cannot be read, is empty, or holds no revocation list in any accepted form answers
// -30031 and leaves the object's record as it was.
HRESULT CCRL::inicializar(BSTR __arquivo, std::int32_t* __retorno) {
  const std::string path = frame::inText(__arquivo);
  return frame::intResult(__retorno, [&] {
    try {
      auto record = ZovX509CRL::fromFile(path);
      // fromFile returns a record without a list for an unreadable or empty file, and throws for
      // content that does not decode.
      if (!record.temLista()) return kSemRegistro;
      // The record is replaced only after the new one was fully read, so any failure keeps the
      // previous list.
      registro_ = std::make_unique<ZovX509CRL>(std::move(record));
      return 1;
    } catch (const ZovX509CRLCreateException&) {
      return kSemRegistro;
    } catch (const std::exception&) {
      return kSemRegistro;
    }
  }, kSemRegistro);
}

}  // namespace qz
