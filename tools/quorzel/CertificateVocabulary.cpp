/*
 * Maps the numbers and identifiers a certificate reports to Portuguese names, using fixed tables
 * that lookUp searches linearly and answering an empty view for any key not listed. Chain trust
 * bits go through bitsText, which names each set bit from a table and gives leftover bits by hex
 * value.
 */
#include "tools/quorzel/CertificateVocabulary.h"

#include <array>
#include <cstdio>
#include <span>
#include <utility>

namespace qz::cli {
namespace {

// The comparison is exact, so a key must match the table's spelling ("0a" does not find "0A"), and
// the first matching row wins.
template <class Key, std::size_t N>
std::string_view lookUp(const std::array<std::pair<Key, std::string_view>, N>& table, const Key& key) {
  for (const auto& [known, name] : table) {
    if (known == key) return name;
  }
  return {};
}

// Keyed by the decimal text of each key usage bit value, from 128 down to 2.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kKeyUsages = {{
    {"128", "assinatura digital"},
    {"64", "não repúdio"},
    {"32", "cifragem de chave"},
    {"16", "cifragem de dados"},
    {"8", "acordo de chave"},
    {"4", "assinatura de certificados"},
    {"2", "assinatura de LCR"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kExtendedKeyUsages = {{
    {"1.3.6.1.5.5.7.3.1", "autenticação de servidor"},
    {"1.3.6.1.5.5.7.3.2", "autenticação de cliente"},
    {"1.3.6.1.5.5.7.3.3", "assinatura de código"},
    {"1.3.6.1.5.5.7.3.4", "proteção de e-mail"},
    {"1.3.6.1.5.5.7.3.8", "carimbo do tempo"},
    {"1.3.6.1.5.5.7.3.9", "assinatura de respostas OCSP"},
    {"1.3.6.1.4.1.311.20.2.2", "logon com cartão inteligente"},
    {"1.3.6.1.4.1.311.10.3.12", "assinatura de documentos"},
    {"2.5.29.37.0", "qualquer finalidade"},
}};

// Keyed by two uppercase hex digits; 07 has no row, so it gets the empty text.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kRevocationReasons = {{
    {"00", "não especificado"},
    {"01", "comprometimento da chave"},
    {"02", "comprometimento da AC"},
    {"03", "mudança de vínculo"},
    {"04", "substituído"},
    {"05", "cessação de operação"},
    {"06", "certificado suspenso"},
    {"08", "retirado da LCR"},
    {"09", "privilégio retirado"},
    {"0A", "comprometimento da AA"},
}};

using BitName = std::pair<std::uint32_t, std::string_view>;

// The platform's published chain trust bits.
constexpr std::array<BitName, 15> kErrorBits = {{
    {0x1, "fora da validade"},
    {0x2, "validade não aninhada"},
    {0x4, "revogado"},
    {0x8, "assinatura inválida"},
    {0x10, "uso não permitido"},
    {0x20, "raiz não confiável"},
    {0x40, "situação de revogação desconhecida"},
    {0x80, "cadeia cíclica"},
    {0x100, "extensão inválida"},
    {0x200, "restrições de política inválidas"},
    {0x400, "restrições básicas inválidas"},
    {0x800, "restrições de nome inválidas"},
    {0x10000, "cadeia incompleta"},
    {0x1000000, "revogação verificada sem conexão"},
    {0x8000000, "extensão crítica não suportada"},
}};

constexpr std::array<BitName, 5> kInfoBits = {{
    {0x1, "emissor encontrado por correspondência exata"},
    {0x2, "emissor encontrado pela chave"},
    {0x4, "emissor encontrado pelo nome"},
    {0x8, "autoassinado"},
    {0x100, "emissor preferido"},
}};

// The buffer holds "0x", eight digits and the terminator, so every value shows eight hex digits,
// e.g. 0x00000020.
std::string hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::string bitsText(std::int32_t bits, std::span<const BitName> names, std::string_view none) {
  // Read as unsigned, so a negative int32 with its top bit set is shown as bit 0x80000000 rather
  // than with a minus sign.
  const auto value = static_cast<std::uint32_t>(bits);
  if (value == 0) return "0 (" + std::string(none) + ")";
  std::string list;
  std::uint32_t unnamed = value;
  // Named bits come in table order, not bit order, and each is cleared from unnamed; for
  // 0x00001001, "fora da validade" is listed and 0x1000 is left for the loop below.
  for (const auto& [bit, name] : names) {
    if ((value & bit) == 0) continue;
    if (!list.empty()) list += ", ";
    list += name;
    unnamed &= ~bit;
  }
  // Walks all 32 bits from the lowest, and the shift leaves bit at 0 after 0x80000000, which ends
  // the loop; 0x00001001 ends as "0x00001001 (fora da validade, bit 0x00001000)".
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
    if ((unnamed & bit) == 0) continue;
    if (!list.empty()) list += ", ";
    list += "bit " + hex8(bit);
  }
  return hex8(value) + " (" + list + ")";
}

}  // namespace

std::string_view keyUsageName(std::string_view bitText) { return lookUp(kKeyUsages, bitText); }

std::string_view extendedKeyUsageName(std::string_view oid) { return lookUp(kExtendedKeyUsages, oid); }

// Types 1 to 4 become A1 to A4 and types 5 to 8 become S1 to S4, so 6 gives "S2"; 0, 9 or -2 come
// back as their plain number.
std::string icpBrasilTypeText(std::int32_t type) {
  if (type >= 1 && type <= 4) return "A" + std::to_string(type);
  if (type >= 5 && type <= 8) return "S" + std::to_string(type - 4);
  if (type == -1) return "não é ICP-Brasil";
  return std::to_string(type);
}

std::string_view revocationReasonName(std::string_view twoHexDigits) {
  return lookUp(kRevocationReasons, twoHexDigits);
}

std::string chainErrorText(std::int32_t bits) { return bitsText(bits, kErrorBits, "sem erros"); }

std::string chainInfoText(std::int32_t bits) { return bitsText(bits, kInfoBits, "nenhuma"); }

}  // namespace qz::cli
