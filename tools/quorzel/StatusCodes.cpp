#include "tools/quorzel/StatusCodes.h"

#include <array>
#include <cstdio>
#include <utility>

namespace qz::cli {
namespace {

// The codes shared by every class of the component. Codes that belong to one subsystem join this
// table as the subcommands that report them arrive.
constexpr std::array<std::pair<std::int32_t, std::string_view>, 45> kMeanings = {{
    {1, "sucesso"},
    {-1, "memória esgotada"},
    {-2, "veredito não avaliado"},
    {-201, "o repositório de certificados não abre"},
    {-202, "nenhum certificado"},
    {-401, "caminho vazio ou arquivo que não pode ser lido"},
    {-502, "a janela de exibição do certificado não está disponível"},
    {-601, "nenhum endereço de LCR que possa ser usado"},
    {-605, "as datas de validade não podem ser comparadas"},
    {-608, "o certificado do emissor não está nos repositórios"},
    {-611, "nenhuma política de certificado"},
    {-701, "o endereço da LCR não pode ser interpretado"},
    {-702, "resposta HTTP inesperada ou erro de internet"},
    {-703, "a LCR ainda não está em vigor"},
    {-704, "a LCR expirou"},
    {-705, "nenhuma LCR"},
    {-706, "o download para o cache falhou"},
    {-707, "o tamanho do arquivo baixado não está disponível"},
    {-708, "o arquivo baixado não abre"},
    {-709, "a cadeia de certificação não pôde ser montada"},
    {-710, "a LCR não pertence a este certificado"},
    {-801, "texto hexadecimal inválido"},
    {-901, "certificado revogado"},
    {-902, "a data de referência é anterior ao início da validade"},
    {-903, "a data de referência é posterior ao fim da validade"},
    {-1201, "HTTP 401: acesso não autorizado"},
    {-1202, "HTTP 407: o proxy exige autenticação"},
    {-1203, "HTTP 500: erro interno do servidor"},
    {-1204, "HTTP 403: acesso proibido"},
    {-1205, "HTTP 404: endereço não encontrado"},
    {-1206, "não foi possível conectar ao servidor"},
    {-1207, "tempo de espera esgotado"},
    {-1208, "endereço inválido"},
    {-1209, "o pedido não foi redirecionado"},
    {-1210, "resposta inválida do servidor"},
    {-1211, "o servidor exige certificado do cliente"},
    {-1212, "conexão interrompida"},
    {-1213, "conexão reiniciada pelo servidor"},
    {-1214, "erro interno do cliente de internet"},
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
