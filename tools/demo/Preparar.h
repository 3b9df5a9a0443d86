#pragma once
// quorzel-demo preparar PASTA: the demonstration hierarchy, installed in PASTA/home/stores (the root
// in "root", the intermediate and both revocation lists in "ca", the two signers with their keys in
// "my"); the timestamp authority's certificate and key kept in PASTA/carimbadora for `carimbar`.
#include <filesystem>
#include <ostream>

namespace qz::demo {

// The folder the timestamp authority's files live in, and their names.
std::filesystem::path pastaCarimbadora(const std::filesystem::path& pasta);
inline constexpr const char* kArquivoCertificadoCarimbadora = "carimbadora.cer";  // DER
inline constexpr const char* kArquivoChaveCarimbadora = "carimbadora.key";        // PKCS #8 PEM, 0600

// Prints ASSINANTE=<thumbprint> and COASSINANTE=<thumbprint> (and RAIZ=, INTERMEDIARIA=, CARIMBADORA=)
// on `saida`, one a line. Returns the exit status: 0 done, 1 failure (explained on `erro`).
int preparar(const std::filesystem::path& pasta, std::ostream& saida, std::ostream& erro);

}  // namespace qz::demo
