/*
 * Implements the repositorio subcommand. The first argument selects an action from a table; that
 * action parses the remaining arguments with its own flags and runs. Each action that uses the
 * component opens a Session, calls inicialize with a store name and location, then calls the
 * method it needs. importar-pfx instead goes through importarPfx to the store layer. A failed
 * HRESULT throws MethodFailure through check, which runRepositorioCommand turns into status 3. A
 * component status other than 1 is a negative verdict with status 1.
 */
#include "tools/quorzel/RepositorioCommand.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "component/certificates/ICertificado.h"
#include "component/certificates/IRepositorio.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/text/CodePage.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/ComponentAccess.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/ImportarPfx.h"
#include "tools/quorzel/JsonWriter.h"
#include "tools/quorzel/ReportWriter.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

const std::string_view kRepositorioSummary =
    "os repositórios de certificados (NOME: MY, AddressBook, CA, Root; --maquina: os da máquina)\n"
    "      listar NOME [--maquina] [--json]   impressão digital, titular, emissor, validade, chave privada\n"
    "      adicionar NOME ARQ [--maquina]     adiciona um certificado DER\n"
    "      importar ARQ                       instala um arquivo de importação (registros <tipo><rótulo><hex>)\n"
    "      exportar NOME INDICE [--maquina]   o certificado dessa posição em base64\n"
    "      cartao                             1 quando há cartão inteligente em alguma leitora (status 1 sem cartão)\n"
    "      importar-pfx ARQ.pfx [--senha S] [--maquina]  certificado e chave em \"my\", a cadeia em \"ca\"/\"root\"";

namespace {

using qz::com::Bstr;
using qz::com::ComPtr;

constexpr std::string_view kName = "repositorio";

// A method that failed through its HRESULT: the component broke its own contract.
struct MethodFailure {
  std::string_view method;
  HRESULT result;
};

// Lets actions call component methods in sequence without testing each HRESULT; the throw is
// caught only in runRepositorioCommand.
void check(std::string_view method, HRESULT h) {
  if (FAILED(h)) throw MethodFailure{method, h};
}

// Location code passed to inicialize: 1 for the machine stores with --maquina, 0 for the user's.
std::int32_t locationOf(const ParsedArguments& parsed) { return parsed.has("--maquina") ? 1 : 0; }

// Requires exactly count positionals and rejects any that is empty.
void expectPositional(const ParsedArguments& parsed, std::size_t count, std::string_view what) {
  if (parsed.positional.size() != count) throw UsageError("indique " + std::string(what));
  for (const auto& p : parsed.positional) {
    if (p.empty()) throw UsageError("argumento vazio");
  }
}

// A file name for the component, which takes Windows-1252: the absolute path, or a message why not.
std::string componentPath(const std::string& typed, std::string& error) {
  std::error_code ec;
  const std::string path = std::filesystem::absolute(typed, ec).string();
  if (ec) {
    error = "não foi possível completar o caminho";
    return {};
  }
  // A round trip through Windows-1252 detects characters that code page cannot hold: such a path
  // changes on the way back and is refused before the component sees it.
  if (text::ansiToUtf8(text::utf8ToAnsi(path)) != path) {
    error = "o caminho tem caracteres que o componente não consegue representar (Windows-1252)";
    return {};
  }
  return path;
}

// Owns the Repositorio object for one action. open must succeed before r() is used, and inicialize
// selects the store that later calls read.
class Session {
 public:
  explicit Session(CommandContext& context) : context_(context) {}

  // Reports the creation failure itself, so callers only return status 3.
  bool open() {
    const auto attempt = createComponentObject(qz::ids::CLSID_Repositorio, repositorio_);
    if (!repositorio_) context_.err << "quorzel repositorio: " << attempt.failureText("Repositorio") << '\n';
    return static_cast<bool>(repositorio_);
  }
  IRepositorio& r() { return *repositorio_.get(); }

  void inicialize(const std::string& nome, std::int32_t local) {
    const Bstr n = Bstr::fromUtf8(nome);
    check("inicialize", r().inicialize(n.get(), local));
  }

 private:
  CommandContext& context_;
  ComPtr<IRepositorio> repositorio_;
};

struct Entry {
  std::string id, assunto, emissor, inicio, termino;
  std::int32_t chave = 0;
};

// Calls one BSTR getter through a member pointer and returns its text in UTF-8; name labels the
// MethodFailure if the call fails.
std::string textOf(ICertificado& c, HRESULT (ICertificado::*getter)(BSTR*), std::string_view name) {
  Bstr text;
  check(name, (c.*getter)(text.out()));
  return text.utf8();
}

// The certificate at `i`: as the component hands it out (looked up in the stores by thumbprint), or
// read from its base64 form when no store Certificado searches holds it.
Entry entryAt(IRepositorio& r, std::int32_t i) {
  ComPtr<ICertificado> c;
  check("getCertificado", r.getCertificado(i, c.out()));
  // The fallback builds a Certificado from the base64 at the same index. If even that object
  // cannot be created, an empty Entry takes that position in the list.
  if (!c || textOf(*c.get(), &ICertificado::getIdCertificado, "getIdCertificado").empty()) {
    Bstr b64;
    check("getCertificadoBase64", r.getCertificadoBase64(i, b64.out()));
    createComponentObject(qz::ids::CLSID_Certificado, c);
    if (!c) return {};
    check("InicializeCertBase64", c->InicializeCertBase64(b64.get()));
  }
  Entry e;
  e.id = textOf(*c.get(), &ICertificado::getIdCertificado, "getIdCertificado");
  e.assunto = textOf(*c.get(), &ICertificado::getAssuntoCN, "getAssuntoCN");
  e.emissor = textOf(*c.get(), &ICertificado::getEmissorCN, "getEmissorCN");
  e.inicio = textOf(*c.get(), &ICertificado::getDataInicio, "getDataInicio");
  e.termino = textOf(*c.get(), &ICertificado::getDataTermino, "getDataTermino");
  check("existeChavePrivada", c->existeChavePrivada(&e.chave));
  return e;
}

int listar(const ParsedArguments& parsed, CommandContext& context) {
  expectPositional(parsed, 1, "o nome do repositório (NOME)");
  Session s(context);
  if (!s.open()) return kExitUnreachable;
  s.inicialize(parsed.positional[0], locationOf(parsed));
  std::int32_t count = 0;
  check("getCountCertificados", s.r().getCountCertificados(&count));
  std::vector<Entry> entries;
  // All entries are read before any output, so a MethodFailure partway through prints no partial
  // listing.
  for (std::int32_t i = 0; i < count; ++i) entries.push_back(entryAt(s.r(), i));
  if (parsed.has("--json")) {
    JsonWriter json;
    // The JSON keys are the component's method names, so each value is labelled with the call that
    // produced it.
    json.beginObject().member("getCountCertificados", count).key("certificados").beginArray();
    for (const Entry& e : entries) {
      json.beginObject()
          .member("getIdCertificado", e.id)
          .member("getAssuntoCN", e.assunto)
          .member("getEmissorCN", e.emissor)
          .member("getDataInicio", e.inicio)
          .member("getDataTermino", e.termino)
          .member("existeChavePrivada", e.chave)
          .endObject();
    }
    json.endArray().endObject();
    context.out << json.str();
    return kExitOk;
  }
  // The title shows the store as typed and its location, for example "Repositório MY (usuário): 2
  // certificado(s)".
  ReportWriter report("Repositório " + printableText(parsed.positional[0]) + (locationOf(parsed) ? " (máquina)" : " (usuário)") +
                      ": " + std::to_string(count) + " certificado(s)");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    report.field("[" + std::to_string(i) + "]", e.id);
    report.field("Titular", e.assunto, 2);
    report.field("Emissor", e.emissor, 2);
    report.field("Validade", e.inicio + " a " + e.termino, 2);
    report.field("Chave privada", e.chave == 1 ? "sim" : "não", 2);
  }
  context.out << report.str();
  return kExitOk;
}

// Status 1 is the component's success and goes to standard output with okText. Any other status
// goes to standard error with its meaning and gives exit status 1.
int reportStatus(CommandContext& context, std::string_view method, std::int32_t status, std::string_view okText) {
  if (status == 1) {
    context.out << okText << " (" << method << ": " << statusWithMeaning(status) << ")\n";
    return kExitOk;
  }
  context.err << "quorzel repositorio: " << method << " deu " << statusWithMeaning(status) << ".\n";
  return kExitNegative;
}

int adicionar(const ParsedArguments& parsed, CommandContext& context) {
  expectPositional(parsed, 2, "o nome do repositório e o arquivo (NOME ARQ)");
  std::string error;
  // The path is checked before the component object is created, so a path that cannot be
  // represented never reaches it.
  const std::string path = componentPath(parsed.positional[1], error);
  if (!error.empty()) {
    context.err << "quorzel repositorio: " << printableText(parsed.positional[1]) << ": " << error << ".\n";
    return kExitNegative;
  }
  Session s(context);
  if (!s.open()) return kExitUnreachable;
  s.inicialize(parsed.positional[0], locationOf(parsed));
  std::int32_t status = 0;
  const Bstr arg = Bstr::fromUtf8(path);
  check("adicionar", s.r().adicionar(arg.get(), 0, &status));
  return reportStatus(context, "adicionar", status, "Certificado adicionado.");
}

int importar(const ParsedArguments& parsed, CommandContext& context) {
  expectPositional(parsed, 1, "o arquivo de importação (ARQ)");
  // --maquina is accepted by the parser for this action only so that it can be refused here with a
  // clear message.
  if (parsed.has("--maquina")) throw UsageError("o arquivo de importação sempre vai para os repositórios do usuário");
  std::string error;
  const std::string path = componentPath(parsed.positional[0], error);
  if (!error.empty()) {
    context.err << "quorzel repositorio: " << printableText(parsed.positional[0]) << ": " << error << ".\n";
    return kExitNegative;
  }
  Session s(context);
  if (!s.open()) return kExitUnreachable;
  // adicionarDoArquivo is called after inicialize on the CA store at location 0, whatever the file
  // contains.
  s.inicialize("CA", 0);
  std::int32_t status = 0;
  const Bstr arg = Bstr::fromUtf8(path);
  check("adicionarDoArquivo", s.r().adicionarDoArquivo(arg.get(), &status));
  return reportStatus(context, "adicionarDoArquivo", status, "Arquivo de importação instalado.");
}

int exportar(const ParsedArguments& parsed, CommandContext& context) {
  expectPositional(parsed, 2, "o nome do repositório e a posição (NOME INDICE)");
  const std::string& typed = parsed.positional[1];
  std::int32_t index = 0;
  // from_chars must consume the whole text: "3" passes, while "3a" and "+3" are usage errors.
  const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), index);
  if (ec != std::errc() || end != typed.data() + typed.size()) throw UsageError("INDICE é um número inteiro: " + typed);
  Session s(context);
  if (!s.open()) return kExitUnreachable;
  s.inicialize(parsed.positional[0], locationOf(parsed));
  Bstr b64;
  check("getCertificadoBase64", s.r().getCertificadoBase64(index, b64.out()));
  // Empty base64 text is how the command tells that there is no certificate at that index.
  if (b64.view().empty()) {
    context.err << "quorzel repositorio: nenhum certificado na posição " << index << " de "
                << printableText(parsed.positional[0]) << ".\n";
    return kExitNegative;
  }
  context.out << b64.utf8();
  // A CRLF is added only when the component's text does not already end with a line feed.
  if (b64.view().back() != u'\n') context.out << "\r\n";
  return kExitOk;
}

int cartao(const ParsedArguments& parsed, CommandContext& context) {
  expectPositional(parsed, 0, "nenhum argumento");
  Session s(context);
  if (!s.open()) return kExitUnreachable;
  s.inicialize("MY", 0);
  std::int32_t status = 0;
  check("existeCartaoLeitora", s.r().existeCartaoLeitora(&status));
  if (parsed.has("--json")) {
    JsonWriter json;
    json.beginObject().member("existeCartaoLeitora", status).endObject();
    context.out << json.str();
  } else {
    context.out << (status == 1 ? "Há cartão inteligente em uma leitora" : "Nenhum cartão inteligente presente")
                << " (existeCartaoLeitora: " << status << ").\n";
  }
  // The exit status carries the verdict even in JSON mode: status 1 when no card is present.
  return status == 1 ? kExitOk : kExitNegative;
}

int importarPfxCommand(const ParsedArguments& parsed, CommandContext& context) {
  expectPositional(parsed, 1, "o arquivo PKCS #12 (ARQ.pfx)");
  const auto senha = parsed.values.find("--senha");
  // Unlike the other actions, this one never opens a Session; --maquina selects the machine
  // location of the store layer.
  const auto local = parsed.has("--maquina") ? store::StoreLocation::LocalMachine : store::StoreLocation::CurrentUser;
  const ImportarPfxResultado r =
      importarPfx(parsed.positional[0], senha != parsed.values.end() ? senha->second : std::string(), local);
  // Success needs both a thumbprint and an empty error text.
  if (!r.thumbprint.empty() && r.erro.empty()) {
    context.out << "Certificado e chave privada instalados em \"my\": " << r.thumbprint << '\n';
    // Each autoridades entry is split at its first blank into the store name and the thumbprint.
    for (const auto& a : r.autoridades) context.out << "Certificado da cadeia instalado em \"" << a.substr(0, a.find(' ')) << "\": " << a.substr(a.find(' ') + 1) << '\n';
    return kExitOk;
  }
  context.err << "quorzel repositorio importar-pfx: " << printableText(parsed.positional[0]) << ": " << r.erro << ".\n";
  return kExitNegative;
}

}  // namespace

int runRepositorioCommand(std::span<const std::string> args, CommandContext& context) {
  // Help flags are recognised here only as the first argument. With no action at all, the usage is
  // printed but the exit status is 2.
  if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "--ajuda") {
    context.out << subcommandUsage(*findSubcommand(kName));
    return args.empty() ? kExitUsage : kExitOk;
  }
  const std::string& action = args[0];
  const auto rest = args.subspan(1);
  struct Action {
    std::string_view name;
    ArgumentRules rules;
    int (*run)(const ParsedArguments&, CommandContext&);
  };
  // Each row pairs an action name with the flags and value options given to parseArguments for it,
  // and with the function that runs it.
  const std::vector<Action> actions = {
      {"listar", {.flags = {"--maquina", "--json"}, .valueOptions = {}}, &listar},
      {"adicionar", {.flags = {"--maquina"}, .valueOptions = {}}, &adicionar},
      {"importar", {.flags = {"--maquina"}, .valueOptions = {}}, &importar},
      {"exportar", {.flags = {"--maquina"}, .valueOptions = {}}, &exportar},
      {"cartao", {.flags = {"--json"}, .valueOptions = {}}, &cartao},
      {"importar-pfx", {.flags = {"--maquina"}, .valueOptions = {"--senha"}}, &importarPfxCommand},
  };
  for (const Action& a : actions) {
    if (a.name != action) continue;
    const ParsedArguments parsed = parseArguments(rest, a.rules);
    if (parsed.help) {
      context.out << subcommandUsage(*findSubcommand(kName));
      return kExitOk;
    }
    // Only MethodFailure is caught here; UsageError and other exceptions pass on to main.
    try {
      return a.run(parsed, context);
    } catch (const MethodFailure& failure) {
      context.err << "quorzel repositorio: o componente falhou no método " << failure.method << " ("
                  << hresultText(failure.result) << ").\n";
      return kExitUnreachable;
    }
  }
  // Reached only when no row matches the action name.
  throw UsageError("ação desconhecida: " + printableText(action));
}

}  // namespace qz::cli
