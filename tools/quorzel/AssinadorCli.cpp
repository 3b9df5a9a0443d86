/*
 * Helpers shared by the signing subcommands: they create an Assinador through the component, turn
 * command-line paths into absolute ones the component can take, predict where a signature will be
 * written, parse a date and time, apply the chain setting and report a failing status. Each helper
 * that can fail prints its own message on context.err and leaves the choice of exit status to the
 * caller. AssinadorFailure carries HRESULT failures up to the command, which turns them into
 * kExitUnreachable.
 */
#include "tools/quorzel/AssinadorCli.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/text/CodePage.h"
#include "tools/quorzel/ComponentAccess.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {
namespace {

// Index just past the last '/' or '\\', or 0 when there is none; for "C:\\a/b.txt" it is 5.
std::size_t inicioDoNome(std::string_view path) {
  const auto sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

std::string_view pasta(std::string_view path) { return path.substr(0, inicioDoNome(path)); }

std::string_view base(std::string_view path) {
  const std::string_view nome = path.substr(inicioDoNome(path));
  // A name without a dot makes rfind return npos, which min clamps to the whole name; "x.tar.gz"
  // gives "x.tar".
  return nome.substr(0, std::min(nome.rfind('.'), nome.size()));
}

std::string_view extensaoDe(std::string_view path) {
  const std::string_view nome = path.substr(inicioDoNome(path));
  const auto dot = nome.rfind('.');
  // The extension keeps its dot and is searched for only in the name, so "p.d/arq" has none.
  return dot == std::string_view::npos ? std::string_view() : nome.substr(dot);
}

}  // namespace

qz::com::ComPtr<IAssinador> criarAssinador(std::string_view comando, CommandContext& context) {
  qz::com::ComPtr<IAssinador> assinador;
  if (const auto attempt = createComponentObject(qz::ids::CLSID_Assinador, assinador); !assinador) {
    context.err << "quorzel " << comando << ": " << attempt.failureText("Assinador") << '\n';
  }
  return assinador;
}

std::optional<std::string> caminhoParaComponente(std::string_view comando, const std::string& path,
                                                 CommandContext& context) {
  std::error_code ec;
  const std::string absoluto = std::filesystem::absolute(path, ec).string();
  if (ec) {
    context.err << "quorzel " << comando << ": não foi possível completar o caminho de \"" << printableText(path)
                << "\".\n";
    return std::nullopt;
  }
  // A path is accepted only if converting it to Windows-1252 and back gives the same UTF-8 bytes;
  // any character the code page lacks changes the round trip.
  if (qz::text::ansiToUtf8(qz::text::utf8ToAnsi(absoluto)) != absoluto) {
    context.err << "quorzel " << comando << ": " << printableText(absoluto)
                << ": o caminho tem caracteres que o componente não consegue representar (Windows-1252); "
                   "renomeie ou copie o arquivo.\n";
    return std::nullopt;
  }
  return absoluto;
}

// Example: arq "/d/a.txt" with saida "/o/" takes folder "/o/", base "a", no extension, and ends as
// "/o/a.p7s". With saida empty it ends as "/d/a.txt.p7s".
std::string caminhoDaAssinatura(std::string_view arq, std::string_view saida, std::string_view extensao) {
  std::string out;
  if (saida.empty()) {
    out = std::string(arq);
  } else {
    const std::string_view p = pasta(saida), b = base(saida);
    out = std::string(p.empty() ? pasta(arq) : p) + std::string(b.empty() ? base(arq) : b) +
          std::string(extensaoDe(saida));
  }
  if (extensaoDe(out) != extensao) out += extensao;
  return out;
}

std::optional<DataHoraCampos> lerDataHora(std::string_view text) {
  const std::string t(text);
  DataHoraCampos c{};
  int lidos = 0;
  // %n counts the characters consumed, so trailing text is rejected. The length of 19 rejects
  // one-digit fields such as "1/02/2024 10:00:00", which %2d alone would accept.
  if (std::sscanf(t.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &c.dia, &c.mes, &c.ano, &c.hora, &c.minuto, &c.segundo,
                  &lidos) != 6 ||
      static_cast<std::size_t>(lidos) != t.size() || t.size() != 19) {
    return std::nullopt;
  }
  return c;
}

void aplicarCadeia(IAssinador& assinador, bool cadeia) {
  std::int32_t r = 0;
  // The flag is sent on every call, as 0 when --cadeia is absent; the status r is not examined.
  if (const HRESULT h = assinador.setAddCrlCaminhoCert(cadeia ? 1 : 0, &r); FAILED(h)) {
    throw AssinadorFailure{"setAddCrlCaminhoCert", h};
  }
}

int relatarFalha(std::string_view comando, std::int32_t status, CommandContext& context) {
  // The signing engine gives -30032 its own meaning: the store holds no private key for the certificate.
  const std::string_view proprio = status == -30032 ? "o repositório pessoal não tem a chave privada do certificado" : "";
  context.err << "quorzel " << comando << ": erro " << statusWithMeaning(status, proprio) << ".\n";
  return kExitNegative;
}

}  // namespace qz::cli
