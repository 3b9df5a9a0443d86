#include "tools/quorzel/StatusCodes.h"

#include <array>
#include <cstdio>
#include <utility>

namespace qz::cli {
namespace {

// The codes shared by every class of the component. Codes that belong to one subsystem join this
// table as the subcommands that report them arrive.
constexpr std::array<std::pair<std::int32_t, std::string_view>, 13> kMeanings = {{
    {1, "sucesso"},
    {-1, "memória esgotada"},
    {-2, "veredito não avaliado"},
    {-201, "o repositório de certificados não abre"},
    {-202, "nenhum certificado"},
    {-401, "caminho vazio ou arquivo que não pode ser lido"},
    {-801, "texto hexadecimal inválido"},
    {-30007, "falha de mensagem ou de provedor da plataforma"},
    {-30011, "o resumo (hash) não confere"},
    {-30018, "nenhum registro nessa posição, ou nenhum carimbo do tempo"},
    {-30026, "data que não pode ser usada"},
    {-30027, "formato de memória diferente de 0 e 1"},
    {-30031, "o objeto não tem registro"},
}};

}  // namespace

std::string_view statusMeaning(std::int32_t code) {
  for (const auto& [known, meaning] : kMeanings) {
    if (known == code) return meaning;
  }
  return {};
}

std::string statusWithMeaning(std::int32_t code, std::string_view meaning) {
  const std::string_view text = meaning.empty() ? statusMeaning(code) : meaning;
  std::string out = std::to_string(code);
  if (!text.empty()) {
    out += " (";
    out += text;
    out += ')';
  }
  return out;
}

std::string hresultText(std::int32_t hresult) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hresult));
  return text;
}

}  // namespace qz::cli
