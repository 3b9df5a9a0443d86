// quorzel-demo: the demonstration authority behind ./run.sh.
#include <iostream>
#include <string_view>

#include "tools/demo/Carimbar.h"
#include "tools/demo/Preparar.h"

namespace {

constexpr std::string_view kUso =
    "Uso: quorzel-demo preparar PASTA\n"
    "     quorzel-demo carimbar ARQ.p7s PASTA\n"
    "\n"
    "Ferramenta da demonstração: uma autoridade certificadora e uma carimbadora fictícias.\n"
    "  preparar PASTA          cria uma hierarquia de demonstração (raiz, intermediária, dois e-CPF e\n"
    "                          uma carimbadora) e a instala em PASTA/home/stores; mostra ASSINANTE=<SHA1>\n"
    "                          e COASSINANTE=<SHA1>, as impressões digitais dos dois signatários\n"
    "  carimbar ARQ.p7s PASTA  anexa ao signatário 0 de ARQ.p7s um carimbo do tempo da carimbadora de\n"
    "                          PASTA, sem alterar nenhum byte assinado\n"
    "\n"
    "Status de saída: 0 sucesso, 1 falha, 2 uso incorreto.\n";

}  // namespace

int main(int argc, char** argv) {
  // With no arguments the command is empty, so it falls through to the usage text on stderr with
  // status 2.
  const std::string_view comando = argc > 1 ? argv[1] : "";
  // Each subcommand is taken only with its exact argument count; "preparar" with a second argument
  // also ends in usage and status 2.
  if (comando == "preparar" && argc == 3) return qz::demo::preparar(argv[2], std::cout, std::cerr);
  if (comando == "carimbar" && argc == 4) return qz::demo::carimbar(argv[2], argv[3], std::cout, std::cerr);
  // Help prints the same text as a wrong call, but on stdout and with status 0.
  if (comando == "--help" || comando == "-h" || comando == "ajuda") {
    std::cout << kUso;
    return 0;
  }
  std::cerr << kUso;
  return 2;
}
