#pragma once
// The certificate repository: one named system store of the current user or of the local machine,
// the thumbprints of its certificates as of the last opening, additions to it, the import of
// authority certificates from an import file, and whether a smart card is present.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/CertStore.h"

namespace qz {

class Repositorio {
 public:
  // The store's name and location, and the store itself when it opened.
  struct Armazem {
    std::string nome;
    store::StoreLocation local = store::StoreLocation::CurrentUser;
    std::optional<store::CertStore> handle;
  };

  // Forgets the list and the store. An empty name, or a location other than 0 (user) and 1 (machine),
  // leaves the repository without a store; otherwise the store is opened (a store that does not open
  // still counts as the repository's, without a handle) and the thumbprints of its certificates are
  // listed in the store's order.
  void inicialize(const std::string& nome, std::int32_t armazenamento);
  void finalize();

  bool temArmazem() const { return armazem_.has_value(); }
  const std::vector<std::string>& hashes() const { return hashes_; }
  // The thumbprint at `i`; no value when `i` is not a valid index.
  std::optional<std::string> hash(std::int32_t i) const;

  // Adds one certificate to the open store with the add-always disposition. `flag` 0: `certificado` is
  // a file path (Windows-1252); 1: hexadecimal text of the DER; 2: base64 text of the DER.
  // 1, or -30031, -201, -401, -1, -801, -804, -1001.
  std::int32_t adicionar(const std::string& certificado, std::int32_t flag);
  // Imports an import file into the user's Root, CA and AddressBook stores; -30031 without a store.
  std::int32_t adicionarDoArquivo(const std::string& arquivo);
  // The certificate at `i` of the open store in base64 (CR LF after every 76 characters); the empty
  // text without a store, for an invalid index, or when the store no longer holds it.
  std::string certificadoBase64(std::int32_t i) const;
  // 1 when a smart card can be reached in some reader, else 0; -30031 without a store.
  std::int32_t existeCartaoLeitora() const;

 private:
  std::vector<std::string> hashes_;
  std::optional<Armazem> armazem_;
};

}  // namespace qz
