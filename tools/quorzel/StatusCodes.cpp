/*
 * Turns the component's integer status codes into Portuguese texts for the reports. It holds a
 * fixed table of code and meaning pairs, a lookup into that table, a formatter that joins a number
 * to its meaning, and a formatter for HRESULTs. statusWithMeaning consults the table only when its
 * caller brings no meaning of its own. This lets the verdict texts override a code's usual
 * meaning, while a code with no meaning anywhere still prints as its bare number.
 */
#include "tools/quorzel/StatusCodes.h"

#include <array>
#include <cstdio>
#include <utility>

namespace qz::cli {
namespace {

// The codes shared by every class of the component. Codes that belong to one subsystem join this
// table as the subcommands that report them arrive.
constexpr std::array<std::pair<std::int32_t, std::string_view>, 71> kMeanings = {{
    {1, "sucesso"},
    {-1, "memória esgotada"},
    {-2, "veredito não avaliado"},
    {-201, "o repositório de certificados não abre"},
    {-202, "nenhum certificado"},
    {-401, "caminho vazio ou arquivo que não pode ser lido"},
    {-402, "um registro do arquivo de importação não tem o \">\" que o fecha"},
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
    {-804, "texto base64 que não dá nenhum byte"},
    {-803, "texto base64 inválido"},
    {-901, "certificado revogado"},
    {-902, "a data de referência é anterior ao início da validade"},
    {-1001, "o repositório recusou o certificado, ou FLAG diferente de 0, 1 e 2"},
    {-1101, "registro de importação com tipo diferente de \"root\", \"ca\" e \"normal\""},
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
    {-30002, "o arquivo não é uma mensagem assinada"},
    {-30003, "o arquivo está vazio ou seu tamanho não pode ser lido"},
    {-30005, "certificado não encontrado (thumbprint vazio, sem 40 caracteres ou ausente dos repositórios pessoais)"},
    {-30006, "o certificado não tem chave privada que possa assinar"},
    {-30007, "falha de mensagem ou de provedor da plataforma"},
    {-30008, "o arquivo de saída já existe e a sobrescrita não foi permitida"},
    {-30011, "o resumo (hash) não confere"},
    {-30016, "o arquivo de saída não pode ser criado"},
    {-30018, "nenhum registro nessa posição, ou nenhum carimbo do tempo"},
    {-30019, "o documento foi gravado, mas não pôde ser aberto com o programa associado"},
    {-30020, "o texto decodificado não é uma mensagem assinada"},
    {-30023, "um atributo autenticado não pôde ser codificado"},
    {-30024, "o nome do contêiner ou do provedor da chave não pôde ser convertido"},
    {-30025, "texto vazio"},
    {-30026, "data que não pode ser usada"},
    {-30027, "formato de memória diferente de 0 e 1"},
    {-30029, "a assinatura não confere"},
    {-30031, "o objeto não tem registro"},
    {-30032, "nenhum contexto criptográfico de verificação"},
    {-30034, "o conteúdo do carimbo do tempo não pôde ser obtido"},
    {-30035, "o conteúdo do carimbo do tempo não é um TSTInfo que possa ser lido"},
    {-30037, "memória esgotada ao ler o carimbo do tempo"},
    {-30039, "a chave privada não pôde ser aberta"},
    {-30040, "o original não é um texto hexadecimal válido"},
    {-30041, "o original tem caracteres fora do alfabeto base64"},
    {-30042, "o original tem menos de 2 caracteres"},
    {-30043, "o arquivo traz o conteúdo assinado (assinatura anexada)"},
}};

}  // namespace

// A linear scan of the table where the first match wins, so the rows need no particular order. A
// code absent from the table, such as 0 or 2, yields the empty view.
std::string_view statusMeaning(std::int32_t code) {
  for (const auto& [known, meaning] : kMeanings) {
    if (known == code) return meaning;
  }
  return {};
}

std::string statusWithMeaning(std::int32_t code, std::string_view meaning) {
  // An explicit meaning replaces the table's row. statusWithMeaning(-30029, "o valor da assinatura
  // não confere") ignores the row for -30029, while statusWithMeaning(-30029) uses "a assinatura
  // não confere".
  const std::string_view text = meaning.empty() ? statusMeaning(code) : meaning;
  std::string out = std::to_string(code);
  // Without any text the result is only the number, with no empty parentheses:
  // statusWithMeaning(5) gives "5".
  if (!text.empty()) {
    out += " (";
    out += text;
    out += ')';
  }
  return out;
}

std::string hresultText(std::int32_t hresult) {
  // Sixteen bytes hold "0x", eight digits and the terminating null, which is the longest output
  // %08X gives for a 32-bit value.
  char text[16];
  // The cast to unsigned prints a negative HRESULT as its two's-complement bits, so -2147221164
  // becomes 0x80040154. Small values are zero-padded, so 1 becomes 0x00000001.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hresult));
  return text;
}

}  // namespace qz::cli
