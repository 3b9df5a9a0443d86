#pragma once
// Everything quorzel certificado reads from one loaded ICertificado: the argument-less getters (texts
// and integers), the indexed getters as lists, the operations the options ask for and the chain
// elements. The table of fields keeps the interface's slot order, which the JSON output follows.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "component/certificates/ICertificado.h"

namespace qz::cli {

// A method that failed through its HRESULT: the component broke its own contract.
struct CertificadoMethodFailure {
  std::string_view method;
  HRESULT result;
};

// One element of the certification chain, as the element getters give it.
struct ChainElement {
  std::string hash;     // getHashCadeiaCertificacao
  std::int32_t status;  // getStatusCadeiaCertificacao: info bits
  std::int32_t error;   // getErrorCadeiaCertificacao: error bits
};

// What the options ask for beyond reading the getters.
struct CertificadoRequest {
  std::optional<std::string> verificationDate;  // setDataVerifica, before anything is evaluated
  bool downloadCrl = false;                     // baixarCRL
  bool buildChain = false;                      // verificarCadeiaCertificacao and the element getters
};

using FieldValue = std::variant<std::string, std::int32_t, std::vector<std::string>, std::vector<std::int32_t>>;

struct CertificadoFields {
  std::map<std::string_view, FieldValue, std::less<>> values;  // by method name
  std::vector<ChainElement> chain;                              // with buildChain only

  bool has(std::string_view name) const { return values.find(name) != values.end(); }
  // The value of that method; throws std::out_of_range when it was not read, std::bad_variant_access
  // when it has another kind.
  const std::string& text(std::string_view name) const;
  std::int32_t number(std::string_view name) const;
  const std::vector<std::string>& texts(std::string_view name) const;
  const std::vector<std::int32_t>& numbers(std::string_view name) const;
};

// The names of the methods whose values CertificadoFields may hold, in slot order; "cadeia" follows
// "verificarCadeiaCertificacao" in the output.
std::span<const std::string_view> certificadoFieldOrder();

// Applies `request` to `certificado` (already loaded), then reads every getter. Throws
// CertificadoMethodFailure when a method fails through its HRESULT.
CertificadoFields readCertificadoFields(ICertificado& certificado, const CertificadoRequest& request);

}  // namespace qz::cli
