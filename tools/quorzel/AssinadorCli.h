#pragma once
// What the signing subcommands share: an Assinador object of the component, file names made ready
// for it, the signing settings, and the report of a status.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "component/signing/IAssinador.h"
#include "platform/com/ComPtr.h"
#include "tools/quorzel/Subcommand.h"

namespace qz::cli {

// A method that failed through its HRESULT: the component broke its own contract.
struct AssinadorFailure {
  std::string_view method;
  HRESULT result;
};

// A new Assinador; null after printing why none could be made (the caller exits with kExitUnreachable).
qz::com::ComPtr<IAssinador> criarAssinador(std::string_view comando, CommandContext& context);

// The absolute form of a path given on the command line (a trailing separator is kept). No value,
// after printing why, when it cannot be completed or holds characters the component's Windows-1252
// file names cannot carry.
std::optional<std::string> caminhoParaComponente(std::string_view comando, const std::string& path,
                                                 CommandContext& context);

// Where the component writes the signature of `arq` for the output path `saida`: `arq` itself when
// `saida` is empty, else the folder of `saida` (or of `arq`), its base name (or that of `arq`) and its
// extension; `extensao` is appended unless the name already ends in exactly it.
std::string caminhoDaAssinatura(std::string_view arq, std::string_view saida, std::string_view extensao);

// "dd/mm/aaaa hh:mm:ss" as seven fields (milliseconds 0); no value for any other text.
struct DataHoraCampos {
  std::int32_t dia, mes, ano, hora, minuto, segundo;
};
std::optional<DataHoraCampos> lerDataHora(std::string_view text);

// Applies --cadeia; throws AssinadorFailure when the method fails.
void aplicarCadeia(IAssinador& assinador, bool cadeia);

// Prints "quorzel CMD: erro CODE (meaning)." and returns kExitNegative.
int relatarFalha(std::string_view comando, std::int32_t status, CommandContext& context);

}  // namespace qz::cli
