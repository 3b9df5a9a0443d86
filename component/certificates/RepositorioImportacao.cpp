/*
 * Walks an import text of records and hands each one to an adder as soon as it is read. A record
 * is a '<', three bracketed fields (type, label, hex DER) and a closing '>'. importarArquivo
 * supplies an adder that opens the user store named by the type and adds the decoded certificate.
 */
#include "component/certificates/RepositorioImportacao.h"

#include <optional>
#include <string>

#include "component/certificates/RepositorioArquivo.h"
#include "component/certificates/RepositorioCodigos.h"
#include "component/frame/HexText.h"
#include "platform/store/CertStore.h"

namespace qz::repositorio {
namespace {

// One bracketed field starting the search at `pos`: the text between the next "<" and the ">" after
// it, without its line breaks. No value when the text ends first; `pos` then stands after the ">".
std::optional<std::string> lerCampo(std::string_view texto, std::size_t& pos) {
  const std::size_t abre = texto.find('<', pos);
  if (abre == std::string_view::npos) return std::nullopt;
  const std::size_t fecha = texto.find('>', abre + 1);
  if (fecha == std::string_view::npos) return std::nullopt;
  std::string campo;
  campo.reserve(fecha - abre - 1);
  for (std::size_t i = abre + 1; i < fecha; ++i) {
    if (texto[i] != '\r' && texto[i] != '\n') campo.push_back(texto[i]);
  }
  pos = fecha + 1;
  return campo;
}

// The store of a record's type; no value for any other type.
std::optional<std::string_view> armazemDoTipo(const std::string& tipo) {
  // Matching is exact and case-sensitive, so a type of "Root" gives -1101.
  if (tipo == "root") return "Root";
  if (tipo == "ca") return "CA";
  if (tipo == "normal") return "AddressBook";
  return std::nullopt;
}

std::int32_t adicionarRegistro(const RegistroImportacao& registro) {
  const auto nome = armazemDoTipo(registro.tipo);
  if (!nome) return kTipoArmazemInvalido;
  auto armazem = store::CertStore::open(store::StoreLocation::CurrentUser, *nome);
  if (!armazem) return kArmazemNaoAbre;
  const auto der = hexDecode(registro.hex);
  if (!der) return kHexInvalido;
  if (armazem->addCertificate(*der, store::AddDisposition::Always) != store::AddResult::Added) {
    return kCertificadoRecusado;
  }
  return kSucesso;
}

}  // namespace

// Trace of "<<ca><X><3082>>": the outer '<' at 0 sets pos to 1, and the fields read "ca", "X" and
// "3082". The '>' after them closes the record. Text outside the brackets, such as line breaks
// between records, is skipped. A text with no '<' at all yields 1.
std::int32_t percorrerImportacao(std::string_view texto,
                                 const std::function<std::int32_t(const RegistroImportacao&)>& adicionar) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t abre = texto.find('<', pos);
    if (abre == std::string_view::npos) return kSucesso;
    pos = abre + 1;
    RegistroImportacao registro;
    for (std::string* campo : {&registro.tipo, &registro.rotulo, &registro.hex}) {
      auto lido = lerCampo(texto, pos);
      if (!lido) return kRegistroSemFechamento;  // the text ended inside the record
      *campo = std::move(*lido);
    }
    const std::int32_t status = adicionar(registro);
    // The walk stops at the first failing record; certificates from earlier records stay in their
    // stores.
    if (status != kSucesso) return status;
    const std::size_t fecha = texto.find('>', pos);
    if (fecha == std::string_view::npos) return kRegistroSemFechamento;
    pos = fecha + 1;
  }
}

std::int32_t importarArquivo(const std::string& caminhoAnsi) {
  auto lido = lerArquivo(caminhoAnsi);
  if (const auto* status = std::get_if<std::int32_t>(&lido)) return *status;
  const auto& bytes = std::get<std::vector<std::uint8_t>>(lido);
  // The view borrows the bytes held by lido, which lives until the walk returns.
  const std::string_view texto(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return percorrerImportacao(texto, &adicionarRegistro);
}

}  // namespace qz::repositorio
