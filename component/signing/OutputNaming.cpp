/*
 * Splits Windows-style paths into folder, base name and extension, using the last separator and
 * the last dot of the last component. From these parts it builds signature output paths and the
 * document names that signatures carry, cut to 260 bytes.
 */
#include "component/signing/OutputNaming.h"

#include <array>
#include <cctype>

namespace qz::nomeacao {
namespace {

// The longest document name a signature carries, in bytes (each one code unit of the attribute).
constexpr std::size_t kMaxNomeDocumento = 260;

std::size_t inicioUltimoComponente(std::string_view path) {
  const auto sep = path.find_last_of("\\/");
  // For "C:\docs\a.pdf" the last separator is at 7, so the last component starts at 8.
  return sep == std::string_view::npos ? 0 : sep + 1;
}

std::string_view ultimoComponente(std::string_view path) { return path.substr(inicioUltimoComponente(path)); }

std::string limitado(std::string name) {
  if (name.size() > kMaxNomeDocumento) name.resize(kMaxNomeDocumento);
  return name;
}

std::string maiusculas(std::string_view text) {
  std::string out(text);
  // toupper expects unsigned char values; a negative char from the upper half of Windows-1252
  // would be outside its range.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string parteDiretorio(std::string_view path) { return std::string(path.substr(0, inicioUltimoComponente(path))); }

std::string nomeBase(std::string_view path) {
  const std::string_view last = ultimoComponente(path);
  const auto dot = last.rfind('.');
  return std::string(dot == std::string_view::npos ? last : last.substr(0, dot));
}

std::string extensao(std::string_view path) {
  const std::string_view last = ultimoComponente(path);
  const auto dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(last.substr(dot));
}

std::string caminhoSaida(std::string_view arq, std::string_view caminho, std::string_view extensaoAssinatura) {
  std::string out;
  if (caminho.empty()) {
    out = std::string(arq);
  } else {
    const std::string dir = parteDiretorio(caminho);
    const std::string base = nomeBase(caminho);
    // For example, arq "C:\docs\a.pdf" and caminho "D:\out\" give the folder "D:\out\", the base
    // "a" from arq and no extension, so "D:\out\a" and then ".p7s".
    out = (dir.empty() ? parteDiretorio(arq) : dir) + (base.empty() ? nomeBase(arq) : base) + extensao(caminho);
  }
  // The comparison is case-sensitive, so "x.P7S" still gets ".p7s" appended.
  if (extensao(out) != extensaoAssinatura) out += extensaoAssinatura;
  return out;
}

std::string nomeDocumento(std::string_view arq) { return limitado(std::string(ultimoComponente(arq))); }

std::string nomeDocumentoCoassinatura(std::string_view arq) {
  const std::string ext = extensao(arq);
  static constexpr std::array<std::string_view, 3> kExtensoesAssinatura = {".P7S", ".SIG", ".VOZEDA"};
  for (const auto known : kExtensoesAssinatura) {
    // For example, "a.pdf.p7s" has the extension ".p7s", which matches in upper case, so the name
    // is "a.pdf".
    if (maiusculas(ext) == known) return limitado(nomeBase(arq));
  }
  return limitado(nomeBase(arq) + ext);
}

}  // namespace qz::nomeacao
