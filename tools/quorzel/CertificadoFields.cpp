/*
 * Reads a loaded ICertificado into a CertificadoFields map keyed by method name, driven by a table
 * of member-function pointers in the interface's slot order. readCertificadoFields first runs the
 * requested operations and the chain element getters, then walks the table once, calling each
 * getter according to its kind. Indexed getters become lists whose length comes from their count
 * getter, found in the same table. Any failed HRESULT throws CertificadoMethodFailure and abandons
 * the whole read. certificadoFieldOrder exposes the table's names so the JSON output keeps that
 * order.
 */
#include "tools/quorzel/CertificadoFields.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/com/Bstr.h"

namespace qz::cli {
namespace {

using qz::com::Bstr;

using TextGetter = HRESULT (ICertificado::*)(BSTR*);
using NumberGetter = HRESULT (ICertificado::*)(std::int32_t*);
using TextAt = HRESULT (ICertificado::*)(std::int32_t, BSTR*);
using NumberAt = HRESULT (ICertificado::*)(std::int32_t, std::int32_t*);

// An operation run on request rather than read; its value is entered by the reader itself.
struct Operation {};

// One row of the table: the key under which the value is stored, and the member pointer whose
// alternative decides how it is called. For indexed getters it also holds the name of the count
// getter that bounds the index.
struct Field {
  std::string_view name;
  std::variant<TextGetter, NumberGetter, TextAt, NumberAt, Operation> method;
  std::string_view count = {};  // for the indexed getters: the getter of their element count
};

// Lists longer than this are cut: a certificate holds far fewer of anything.
constexpr std::int32_t kMaxListLength = 10000;

// Every value quorzel certificado reports, in slot order. Left out: inicialize, finalize,
// InicializeCertBase64, mostrarCertificado (a dialog), the existe* tests (they take an argument),
// the setters of the download login and password, setCRL and getLCR (objects), and the element
// getters of the chain, which are read per element into "cadeia".
const auto kFields = std::to_array<Field>({
    {"getDataTermino", &ICertificado::getDataTermino},
    {"getIdCertificado", &ICertificado::getIdCertificado},
    {"getAssunto", &ICertificado::getAssunto},
    {"getAssuntoCN", &ICertificado::getAssuntoCN},
    {"getAssuntoO", &ICertificado::getAssuntoO},
    {"getAssuntoOU", &ICertificado::getAssuntoOU},
    {"getAssuntoL", &ICertificado::getAssuntoL},
    {"getAssuntoS", &ICertificado::getAssuntoS},
    {"getAssuntoC", &ICertificado::getAssuntoC},
    {"getAssuntoE", &ICertificado::getAssuntoE},
    {"getEmissor", &ICertificado::getEmissor},
    {"getEmissorCN", &ICertificado::getEmissorCN},
    {"getEmissorO", &ICertificado::getEmissorO},
    {"getEmissorOU", &ICertificado::getEmissorOU},
    {"getEmissorL", &ICertificado::getEmissorL},
    {"getEmissorS", &ICertificado::getEmissorS},
    {"getEmissorC", &ICertificado::getEmissorC},
    {"getEmissorE", &ICertificado::getEmissorE},
    {"getNumeroSerial", &ICertificado::getNumeroSerial},
    {"getDataInicio", &ICertificado::getDataInicio},
    {"baixarCRL", Operation{}},
    {"existeCRL", &ICertificado::existeCRL},
    {"verificarCRL", &ICertificado::verificarCRL},
    {"verificarValidade", &ICertificado::verificarValidade},
    {"status", &ICertificado::status},
    {"getCountCRL", &ICertificado::getCountCRL},
    {"getCountUsoChaves", &ICertificado::getCountUsoChaves},
    {"getCountFinalidades", &ICertificado::getCountFinalidades},
    {"getCountExtensoes", &ICertificado::getCountExtensoes},
    {"getCRL", &ICertificado::getCRL, "getCountCRL"},
    {"getUsoChaves", &ICertificado::getUsoChaves, "getCountUsoChaves"},
    {"getFinalidades", &ICertificado::getFinalidades, "getCountFinalidades"},
    {"getExtensaoValor", &ICertificado::getExtensaoValor, "getCountExtensoes"},
    {"getExtensaoOID", &ICertificado::getExtensaoOID, "getCountExtensoes"},
    {"getExtensaoCritica", &ICertificado::getExtensaoCritica, "getCountExtensoes"},
    {"getCountCertificadosCadeia", &ICertificado::getCountCertificadosCadeia},
    {"verificarCadeiaCertificacao", Operation{}},
    {"existeChavePrivada", &ICertificado::existeChavePrivada},
    {"getCPF", &ICertificado::getCPF},
    {"getRG", &ICertificado::getRG},
    {"getDataNascimentoTitular", &ICertificado::getDataNascimentoTitular},
    {"getNIS", &ICertificado::getNIS},
    {"getOrgaoExpedidor", &ICertificado::getOrgaoExpedidor},
    {"getCEIPF", &ICertificado::getCEIPF},
    {"getCEIPJ", &ICertificado::getCEIPJ},
    {"getCNPJ", &ICertificado::getCNPJ},
    {"getNomeResponsavel", &ICertificado::getNomeResponsavel},
    {"getTituloEleitor", &ICertificado::getTituloEleitor},
    {"getZonaEleitoral", &ICertificado::getZonaEleitoral},
    {"getSecaoEleitoral", &ICertificado::getSecaoEleitoral},
    {"getMunicipioUF", &ICertificado::getMunicipioUF},
    {"getCountPoliticas", &ICertificado::getCountPoliticas},
    {"getPoliticaOID", &ICertificado::getPoliticaOID, "getCountPoliticas"},
    {"getPoliticaCPS", &ICertificado::getPoliticaCPS, "getCountPoliticas"},
    {"getRFC822Name", &ICertificado::getRFC822Name},
    {"setDataVerifica", Operation{}},
    {"getUsoExtendidoChaves", &ICertificado::getUsoExtendidoChaves, "getCountUsoExtendidoChaves"},
    {"getCountUsoExtendidoChaves", &ICertificado::getCountUsoExtendidoChaves},
    {"isAC", &ICertificado::isAC},
    {"isRestricaoCaminho", &ICertificado::isRestricaoCaminho},
    {"getTamanhoRestricaoCaminho", &ICertificado::getTamanhoRestricaoCaminho},
    {"getTipoICPBrasil", &ICertificado::getTipoICPBrasil},
    {"getHashIdentificadorAutoridade", &ICertificado::getHashIdentificadorAutoridade},
    {"getCountAssuntoOU", &ICertificado::getCountAssuntoOU},
    {"getMultiplosAssuntoOU", &ICertificado::getMultiplosAssuntoOU, "getCountAssuntoOU"},
    {"getCountEmissorOU", &ICertificado::getCountEmissorOU},
    {"getMultiplosEmissorOU", &ICertificado::getMultiplosEmissorOU, "getCountEmissorOU"},
    {"getMotivoRevogacao", &ICertificado::getMotivoRevogacao},
    {"getDataRevogacao", &ICertificado::getDataRevogacao},
    {"isAutoAssinada", &ICertificado::isAutoAssinada},
});

std::span<const Field> fields() { return kFields; }

void check(std::string_view method, HRESULT h) {
  if (FAILED(h)) throw CertificadoMethodFailure{method, h};
}

// The four call helpers share one shape: a zeroed or empty out-value, the call through the member
// pointer, a throw on failure, then the value returned as UTF-8 text or as the integer.
std::string callText(ICertificado& c, std::string_view name, TextGetter method) {
  Bstr text;
  check(name, (c.*method)(text.out()));
  return text.utf8();
}

std::int32_t callNumber(ICertificado& c, std::string_view name, NumberGetter method) {
  std::int32_t value = 0;
  check(name, (c.*method)(&value));
  return value;
}

std::string callTextAt(ICertificado& c, std::string_view name, TextAt method, std::int32_t at) {
  Bstr text;
  check(name, (c.*method)(at, text.out()));
  return text.utf8();
}

std::int32_t callNumberAt(ICertificado& c, std::string_view name, NumberAt method, std::int32_t at) {
  std::int32_t value = 0;
  check(name, (c.*method)(at, &value));
  return value;
}

// Finds the count getter by its name in the table and calls it again, even when its own row was
// already read. The clamp means a negative result gives an empty list and a huge one stops at
// kMaxListLength; for example, 20000 becomes 10000.
std::int32_t listLength(ICertificado& c, std::string_view countName) {
  for (const Field& field : fields()) {
    if (field.name != countName) continue;
    // The named row must hold a NumberGetter, or std::get throws std::bad_variant_access.
    const std::int32_t count = callNumber(c, countName, std::get<NumberGetter>(field.method));
    return std::clamp<std::int32_t>(count, 0, kMaxListLength);  // a negative count is an error code
  }
  // Reached only when a row's count names a getter absent from the table.
  throw std::logic_error("CertificadoFields: unknown count getter");
}

}  // namespace

std::span<const std::string_view> certificadoFieldOrder() {
  // Built once, on the first call, from the table's names. The string_views point at the table's
  // literals, so the returned span stays valid for the program's lifetime.
  static const std::vector<std::string_view> order = [] {
    std::vector<std::string_view> names;
    for (const Field& field : fields()) names.push_back(field.name);
    return names;
  }();
  return order;
}

// Each accessor looks the name up with at() and takes one alternative. Asking for an operation
// that was not requested, such as baixarCRL without downloadCrl, therefore throws
// std::out_of_range.
const std::string& CertificadoFields::text(std::string_view name) const {
  return std::get<std::string>(values.at(name));
}
std::int32_t CertificadoFields::number(std::string_view name) const {
  return std::get<std::int32_t>(values.at(name));
}
const std::vector<std::string>& CertificadoFields::texts(std::string_view name) const {
  return std::get<std::vector<std::string>>(values.at(name));
}
const std::vector<std::int32_t>& CertificadoFields::numbers(std::string_view name) const {
  return std::get<std::vector<std::int32_t>>(values.at(name));
}

CertificadoFields readCertificadoFields(ICertificado& c, const CertificadoRequest& request) {
  CertificadoFields out;
  // The operations first, in the order that lets each one see the effect of the one before: the
  // verification date governs every check, a downloaded list is then found by the revocation check.
  if (request.verificationDate) {
    const Bstr date = Bstr::fromUtf8(*request.verificationDate);
    std::int32_t status = 0;
    // A failed HRESULT here stops the read before any getter runs; the returned status itself is
    // stored, not judged.
    check("setDataVerifica", c.setDataVerifica(date.get(), &status));
    out.values.emplace("setDataVerifica", status);
  }
  if (request.downloadCrl) out.values.emplace("baixarCRL", callNumber(c, "baixarCRL", &ICertificado::baixarCRL));
  if (request.buildChain) {
    out.values.emplace("verificarCadeiaCertificacao",
                       callNumber(c, "verificarCadeiaCertificacao", &ICertificado::verificarCadeiaCertificacao));
    // The chain length is clamped like the lists, and each element is read with three indexed
    // getters at the same index. The element getters have no row in the table, so this is the only
    // place they are read.
    const std::int32_t count = std::clamp<std::int32_t>(
        callNumber(c, "getCountCertificadosCadeia", &ICertificado::getCountCertificadosCadeia), 0, kMaxListLength);
    for (std::int32_t i = 0; i < count; ++i) {
      out.chain.push_back(ChainElement{
          callTextAt(c, "getHashCadeiaCertificacao", &ICertificado::getHashCadeiaCertificacao, i),
          callNumberAt(c, "getStatusCadeiaCertificacao", &ICertificado::getStatusCadeiaCertificacao, i),
          callNumberAt(c, "getErrorCadeiaCertificacao", &ICertificado::getErrorCadeiaCertificacao, i)});
    }
  }

  // Operation rows match none of the four alternatives and are skipped, so their values exist only
  // when the request block above stored them. emplace never overwrites, so a name stored earlier
  // keeps its first value.
  for (const Field& field : fields()) {
    const std::string_view name = field.name;
    if (const auto* m = std::get_if<TextGetter>(&field.method)) {
      out.values.emplace(name, callText(c, name, *m));
    } else if (const auto* n = std::get_if<NumberGetter>(&field.method)) {
      out.values.emplace(name, callNumber(c, name, *n));
    } else if (const auto* ta = std::get_if<TextAt>(&field.method)) {
      std::vector<std::string> list;
      // Each list re-reads its count, so getCountExtensoes is called once for its own row and once
      // more for each of the three extension lists.
      const std::int32_t count = listLength(c, field.count);
      for (std::int32_t i = 0; i < count; ++i) list.push_back(callTextAt(c, name, *ta, i));
      out.values.emplace(name, std::move(list));
    } else if (const auto* na = std::get_if<NumberAt>(&field.method)) {
      std::vector<std::int32_t> list;
      const std::int32_t count = listLength(c, field.count);
      for (std::int32_t i = 0; i < count; ++i) list.push_back(callNumberAt(c, name, *na, i));
      out.values.emplace(name, std::move(list));
    }
  }
  return out;
}

}  // namespace qz::cli
