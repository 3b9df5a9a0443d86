#pragma once
// Signed messages for the verifier's tests, made by OpenSSL through the test PKI, and the trust they
// are judged under: the test root in the user's root store, the intermediate in the user's ca store.
#include <filesystem>
#include <string>

#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"

namespace qz::vtest {

using namespace qz::testpki;

inline const IcpHierarchy& pki() { return IcpHierarchy::shared(); }

inline void instalarConfianca() {
  using store::AddDisposition;
  using store::CertStore;
  using store::StoreLocation;
  CertStore::open(StoreLocation::CurrentUser, "root")->addCertificate(pki().root.get(), AddDisposition::Always);
  CertStore::open(StoreLocation::CurrentUser, "ca")->addCertificate(pki().intermediate.get(), AddDisposition::Always);
}

// Current lists of the intermediate and of the root: every element of the chain has its list.
inline std::vector<Crl> listasCorrentes() { return {pki().crlBuilder().build(), pki().rootCrlBuilder().build()}; }

inline CmsSigner assinante(const Cert& cert, const std::string& nome, const std::string& descricao, Instant quando) {
  CmsSigner s;
  s.cert = cert;
  s.digest = Digest::Sha1;
  s.signingTime = false;
  s.extraSigned = {attr::documentName(nome), attr::description(descricao), attr::signingTime(quando)};
  return s;
}

inline std::filesystem::path pasta() {
  auto dir = std::filesystem::temp_directory_path() / "assinados";
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string gravar(const std::string& nome, const Bytes& bytes) {
  const auto path = pasta() / nome;
  writeFile(path, bytes);
  return path.string();
}

inline std::string gravarTexto(const std::string& nome, const std::string& texto) { return gravar(nome, bytesOf(texto)); }

inline const Bytes& conteudo() {
  static const Bytes c = bytesOf("Contrato de prestação de serviços.\n");
  return c;
}

// Two signers (e-CPF, e-CNPJ) with their own attributes, both current lists carried.
inline Bytes doisAssinantes() {
  CmsOptions o;
  o.signers = {assinante(pki().ecpf, "contrato.pdf", "Contrato", utc(2009, 5, 4, 13, 34, 43)),
               assinante(pki().ecnpj, "contrato-empresa.pdf", "Aceite", utc(2010, 1, 2, 1, 2, 3))};
  o.crls = listasCorrentes();
  return cmsSign(conteudo(), o);
}

}  // namespace qz::vtest
