/*
 * Shows a certificate revocation list through the component's CRL class. runCrlCommand completes
 * and checks the path, creates the object and calls inicializar. When the status is not negative,
 * it reads each argument-less getter into CrlFields and prints them as a Portuguese report or as
 * JSON following the getter tables. A negative status prints an error on stderr, and a failed
 * HRESULT becomes a MethodFailure reported as the component being unreachable.
 */
#include "tools/quorzel/CrlCommand.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string_view>
#include <system_error>

#include "component/crl/ICRL.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/text/CodePage.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/ComponentAccess.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/JsonWriter.h"
#include "tools/quorzel/ReportWriter.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {
namespace {

using qz::com::Bstr;
using qz::com::ComPtr;

// The status every CRL method answers for what is not there.
constexpr std::int32_t kSemRegistro = -30031;

// Pairs a name with a pointer to an ICRL method that yields text; the name serves as both the JSON
// member name and the key in CrlFields.
struct TextGetter {
  std::string_view name;
  HRESULT (ICRL::*method)(BSTR*);
};
struct IntGetter {
  std::string_view name;
  HRESULT (ICRL::*method)(std::int32_t*);
};

// Every argument-less getter of ICRL, in slot order; the JSON output follows this order.
constexpr std::array<TextGetter, 11> kTextGetters = {{
    {"getDataInicio", &ICRL::getDataInicio},
    {"getDataTermino", &ICRL::getDataTermino},
    {"getAlgoritmoAssinatura", &ICRL::getAlgoritmoAssinatura},
    {"getEmissorCN", &ICRL::getEmissorCN},
    {"getEmissorC", &ICRL::getEmissorC},
    {"getEmissorO", &ICRL::getEmissorO},
    {"getEmissorOU", &ICRL::getEmissorOU},
    {"getEmissorL", &ICRL::getEmissorL},
    {"getEmissorS", &ICRL::getEmissorS},
    {"getEmissorE", &ICRL::getEmissorE},
    {"getEmissor", &ICRL::getEmissor},
}};
// The numeric getters are stored apart from the text ones and written after them in the JSON.
constexpr std::array<IntGetter, 2> kIntGetters = {{
    {"getNumeroLista", &ICRL::getNumeroLista},
    {"getVersao", &ICRL::getVersao},
}};

// A method that failed through its HRESULT: the component broke its own contract.
struct MethodFailure {
  // The getter name, shown to the user after "o componente falhou no método".
  std::string_view method;
  HRESULT result;
};

struct CrlFields {
  std::map<std::string_view, std::string> texts;
  std::map<std::string_view, std::int32_t> numbers;

  // at() throws std::out_of_range for a name that no getter table lists, so callers must use names
  // from kTextGetters or kIntGetters.
  const std::string& text(std::string_view name) const { return texts.at(name); }
  std::int32_t number(std::string_view name) const { return numbers.at(name); }
};

// Calls each getter in table order; the first failing HRESULT throws, and the values already read
// are dropped.
CrlFields readFields(ICRL& crl) {
  CrlFields fields;
  for (const auto& getter : kTextGetters) {
    Bstr text;
    if (const HRESULT h = (crl.*getter.method)(text.out()); FAILED(h)) throw MethodFailure{getter.name, h};
    fields.texts.emplace(getter.name, text.utf8());
  }
  for (const auto& getter : kIntGetters) {
    std::int32_t value = 0;
    if (const HRESULT h = (crl.*getter.method)(&value); FAILED(h)) throw MethodFailure{getter.name, h};
    fields.numbers.emplace(getter.name, value);
  }
  return fields;
}

std::string orMissing(const std::string& text, std::string_view missing) {
  return text.empty() ? std::string(missing) : text;
}

// A non-empty date is printed as the component gave it, with " UTC" appended.
std::string dateText(const std::string& text) { return text.empty() ? "(não informada)" : text + " UTC"; }

// The stored version counts from zero as in X.509, so 0 prints "v1" and 1 prints "v2"; widening to
// 64 bits keeps 2147483647 + 1 from overflowing, and negative values are status codes.
std::string versionText(std::int32_t version) {
  if (version < 0) return statusWithMeaning(version);
  return "v" + std::to_string(static_cast<std::int64_t>(version) + 1);
}

std::string numberText(std::int32_t number) {
  // Only kSemRegistro gets the explanation; any other negative number is printed as a plain
  // number.
  if (number == kSemRegistro) return statusWithMeaning(number, "a lista não traz número que possa ser lido");
  return std::to_string(number);
}

std::string humanReport(const std::string& path, const CrlFields& f) {
  ReportWriter report("Lista de certificados revogados (LCR): " + path);
  // The full issuer is put on one line before its separate components, each of which shows "(não
  // informado)" when empty.
  report.field("Emissor", orMissing(summaryOnOneLine(f.text("getEmissor")), "(não informado)"));
  const std::array<std::pair<std::string_view, std::string_view>, 7> components = {{
      {"Nome comum (CN)", "getEmissorCN"},
      {"País (C)", "getEmissorC"},
      {"Organização (O)", "getEmissorO"},
      {"Unidade organizacional (OU)", "getEmissorOU"},
      {"Localidade (L)", "getEmissorL"},
      {"Estado (S)", "getEmissorS"},
      {"E-mail (E)", "getEmissorE"},
  }};
  for (const auto& [label, getter] : components) report.field(label, orMissing(f.text(getter), "(não informado)"), 2);
  report.field("Válida desde", dateText(f.text("getDataInicio")));
  report.field("Próxima atualização", dateText(f.text("getDataTermino")));
  report.field("Algoritmo de assinatura", orMissing(f.text("getAlgoritmoAssinatura"), "(não identificado)"));
  report.field("Número da lista", numberText(f.number("getNumeroLista")));
  report.field("Versão", versionText(f.number("getVersao")));
  return report.str();
}

// A null fields pointer writes only the inicializar member, which is the form used when the file
// was refused.
std::string jsonReport(std::int32_t inicializar, const CrlFields* fields) {
  JsonWriter json;
  json.beginObject().member("inicializar", inicializar);
  if (fields != nullptr) {
    for (const auto& getter : kTextGetters) json.member(getter.name, fields->text(getter.name));
    for (const auto& getter : kIntGetters) json.member(getter.name, fields->number(getter.name));
  }
  json.endObject();
  return json.str();
}

// Why inicializar refused the file, in the user's words.
std::string refusalMeaning(std::int32_t status, const std::filesystem::path& file) {
  // Only the generic no-record status is refined by looking at the file; any other code keeps the
  // component's own meaning.
  if (status != kSemRegistro) return std::string(statusMeaning(status));
  std::error_code ec;
  const auto state = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(state)) return "o arquivo não existe";
  if (!std::filesystem::is_regular_file(state)) return "não é um arquivo comum";
  // Emptiness is claimed only when the size could be read, so an error from file_size falls
  // through to the generic message.
  if (std::filesystem::file_size(file, ec) == 0 && !ec) return "o arquivo está vazio";
  return "o arquivo não é uma lista de certificados revogados que possa ser lida";
}

}  // namespace

int runCrlCommand(std::span<const std::string> args, CommandContext& context) {
  const ParsedArguments parsed = parseArguments(args, {.flags = {"--json"}, .valueOptions = {}});
  if (parsed.help) {
    context.out << subcommandUsage(*findSubcommand("crl"));
    return kExitOk;
  }
  // The checks run in this order, so no name, several names and an empty name each get their own
  // usage error.
  if (parsed.positional.empty()) throw UsageError("falta o arquivo da lista (ARQ)");
  if (parsed.positional.size() > 1) throw UsageError("indique um único arquivo");
  if (parsed.positional.front().empty()) throw UsageError("o nome do arquivo está vazio");
  const bool asJson = parsed.has("--json");

  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(parsed.positional.front(), ec);
  const std::string path = file.string();
  const std::string shownPath = printableText(path);
  if (ec) {
    context.err << "quorzel crl: não foi possível completar o caminho de \"" << shownPath << "\".\n";
    return kExitNegative;
  }
  // The component takes file names in Windows-1252: a name it cannot write would reach it as another name.
  if (qz::text::ansiToUtf8(qz::text::utf8ToAnsi(path)) != path) {
    context.err << "quorzel crl: " << shownPath
                << ": o caminho tem caracteres que o componente não consegue representar (Windows-1252); "
                   "renomeie ou copie o arquivo.\n";
    return kExitNegative;
  }

  ComPtr<ICRL> crl;
  // Success is judged by whether crl was filled; failureText names the registry result and, when
  // it was tried, the library beside the program.
  if (const auto attempt = createComponentObject(qz::ids::CLSID_CRL, crl); !crl) {
    context.err << "quorzel crl: " << attempt.failureText("CRL") << '\n';
    return kExitUnreachable;
  }

  try {
    std::int32_t status = 0;
    const Bstr argument = Bstr::fromUtf8(path);
    if (const HRESULT h = crl->inicializar(argument.get(), &status); FAILED(h)) throw MethodFailure{"inicializar", h};
    if (status < 0) {
      // Under --json a refusal still writes the JSON object to stdout, while the explanation goes
      // to stderr either way.
      if (asJson) context.out << jsonReport(status, nullptr);
      context.err << "quorzel crl: " << shownPath << ": erro " << statusWithMeaning(status, refusalMeaning(status, file))
                  << ".\n";
      return kExitNegative;
    }
    const CrlFields fields = readFields(*crl.get());
    // The human report takes the full path, not the printable form used in the error messages.
    context.out << (asJson ? jsonReport(status, &fields) : humanReport(path, fields));
    return kExitOk;
  } catch (const MethodFailure& failure) {
    context.err << "quorzel crl: o componente falhou no método " << failure.method << " ("
                << hresultText(failure.result) << ").\n";
    return kExitUnreachable;
  }
}

}  // namespace qz::cli
