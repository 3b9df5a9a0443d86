/*
 * Holds the fixed table of quorzel's subcommands and answers every question from it: the list in
 * help order, lookup by name, and the usage texts built from each row's name, synopsis and
 * summary. A caller dispatches by calling the run pointer of the row that findSubcommand returns.
 */
#include <array>
#include <sstream>

#include "tools/quorzel/AssinarCommand.h"
#include "tools/quorzel/AssinarTextoCommand.h"
#include "tools/quorzel/CertificadoCommand.h"
#include "tools/quorzel/CoassinarCommand.h"
#include "tools/quorzel/CrlCommand.h"
#include "tools/quorzel/RepositorioCommand.h"
#include "tools/quorzel/ExtrairCommand.h"
#include "tools/quorzel/HashCommand.h"
#include "tools/quorzel/Subcommand.h"
#include "tools/quorzel/VerificarCommand.h"

namespace qz::cli {
namespace {

// One row per subcommand.
const std::array<Subcommand, 9> kSubcommands = {{
    {"certificado", "(THUMBPRINT | --arquivo ARQ) [--json] [--data-verificacao TEXTO] [--cadeia] [--baixar-crl]",
     kCertificadoSummary, &runCertificadoCommand},
    {"crl", "ARQ [--json]", "mostra todos os campos de uma lista de certificados revogados (LCR)", &runCrlCommand},
    {"verificar", "ARQ [--original ARQ] [--json]", kVerificarSummary, &runVerificarCommand},
    {"extrair", kExtrairSynopsis, kExtrairSummary, &runExtrairCommand},
    {"repositorio", "(listar | adicionar | importar | exportar | cartao | importar-pfx) ...", kRepositorioSummary,
     &runRepositorioCommand},
    {"assinar", "ARQ --cert THUMBPRINT [--saida CAMINHO] [--descricao TEXTO] [--destacada] [--cadeia] [--data \"dd/mm/aaaa hh:mm:ss\"]",
     "assina um arquivo (.p7s, ou .p7d destacada) com um certificado do repositório pessoal", &runAssinarCommand},
    {"coassinar", "ASSINATURA --cert THUMBPRINT [--original ARQ] [--saida CAMINHO] [--descricao TEXTO] [--cadeia]",
     "acrescenta uma assinatura a um arquivo assinado, mantendo as que ele já tem", &runCoassinarCommand},
    {"assinar-texto", "TEXTO --cert THUMBPRINT [--base64] [--destacada]",
     "assina um texto e mostra a assinatura em hexadecimal (ou base64)", &runAssinarTextoCommand},
    {"hash", "ARQ", "mostra o SHA-1 de um arquivo (hashDoArquivo)", &runHashCommand},
}};

}  // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

// Compares each row's name exactly and with case. "ajuda" has no row, so it gives null here even
// though programUsage lists it.
const Subcommand* findSubcommand(std::string_view name) {
  for (const auto& command : kSubcommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string subcommandUsage(const Subcommand& command) {
  std::ostringstream text;
  // For example, the crl row gives "Uso: quorzel crl ARQ [--json]", then its summary on the next
  // line indented by two spaces.
  text << "Uso: quorzel " << command.name << ' ' << command.synopsis << '\n' << "  " << command.summary << '\n';
  return text.str();
}

std::string programUsage() {
  std::ostringstream text;
  text << "Uso: quorzel SUBCOMANDO [ARGUMENTOS]\n\nSubcomandos:\n";
  for (const auto& command : kSubcommands) {
    // Each summary sits under its synopsis indented six spaces. Summaries that span several lines
    // carry that same six-space indent in their own text, as kVerificarSummary does.
    text << "  " << command.name << ' ' << command.synopsis << "\n      " << command.summary << '\n';
  }
  // The ajuda entry and the exit-status legend are fixed text appended after the table rows.
  text << "  ajuda [SUBCOMANDO]\n      mostra esta ajuda, ou a de um subcomando\n"
          "\n"
          "Com --json a saída é um objeto JSON cujas chaves são os nomes dos métodos de automação\n"
          "que produziram cada valor.\n"
          "\n"
          "Status de saída: 0 sucesso, 1 resultado negativo, 2 uso incorreto, 3 componente inacessível.\n";
  return text.str();
}

}  // namespace qz::cli
