#pragma once
// The names of signature files and documents. Paths are Windows-1252 texts in which both the
// backslash and the slash separate components.
#include <string>
#include <string_view>

namespace qz::nomeacao {

// The drive and folders with their trailing separator ("C:\docs\" of "C:\docs\a.pdf"); empty when
// the path names no folder.
std::string parteDiretorio(std::string_view path);
// The last component without its extension ("a" of "C:\docs\a.pdf").
std::string nomeBase(std::string_view path);
// The last dot of the last component and what follows it (".pdf"); empty when there is none.
std::string extensao(std::string_view path);

// The output path of a signature of `arq`: `arq` itself when `caminho` is empty, otherwise the
// folder of `caminho` (else of `arq`), the base name of `caminho` (else of `arq`) and the extension
// of `caminho`. `extensaoAssinatura` (".p7s" or ".p7d") is appended unless the extension is exactly it.
std::string caminhoSaida(std::string_view arq, std::string_view caminho, std::string_view extensaoAssinatura);

// The document name carried by a first signature of `arq`: its base name and extension, at most 260
// bytes.
std::string nomeDocumento(std::string_view arq);
// The document name carried by a co-signature of the signature file `arq`: its base name, followed
// by its extension unless that is ".p7s", ".sig" or ".vozeda" in any case; at most 260 bytes.
std::string nomeDocumentoCoassinatura(std::string_view arq);

}  // namespace qz::nomeacao
