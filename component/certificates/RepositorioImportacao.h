#pragma once
// The certificate import file: records of three bracketed fields (store type, label, the
// certificate's DER in hexadecimal digits), each record opened by "<" and closed by ">":
//
//   <
//   <root><AC Raiz><3082...>
//   >
//
// Text outside records is skipped, line breaks inside a field are dropped, and the label is not used.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qz::repositorio {

struct RegistroImportacao {
  std::string tipo;     // "root", "ca" or "normal" in a well-formed file
  std::string rotulo;   // read and not used
  std::string hex;      // the certificate in hexadecimal digits
};

// Walks the records of `texto` in order and hands each complete record to `adicionar`, which answers
// a status. A status other than 1 ends the walk with that status (earlier records stay added). After
// a record's third field a closing ">" must follow: when the text ends first the answer is -402, as
// it is for a record that ends before its three fields are complete. 1 when the text ends where a
// record could open (the empty text gives 1).
std::int32_t percorrerImportacao(std::string_view texto,
                                 const std::function<std::int32_t(const RegistroImportacao&)>& adicionar);

// The whole import: reads the file `caminhoAnsi` (Windows-1252), adds each record's certificate to the
// current user's store of its type ("root" -> Root, "ca" -> CA, "normal" -> AddressBook; the type
// compares exactly) with the add-always disposition. Codes: -401 the file cannot be read, -1 too large
// to hold in memory, -1101 another store type, -201 the store does not open, -801 the hexadecimal
// field does not decode, -1001 the store refuses the certificate, -402 as above; 1 on success.
std::int32_t importarArquivo(const std::string& caminhoAnsi);

}  // namespace qz::repositorio
