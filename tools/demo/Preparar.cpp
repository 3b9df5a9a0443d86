/*
 * Builds the demonstration hierarchy and installs it for the current user. The root goes in
 * "root", the intermediate and both revocation lists in "ca", and the two signers with their
 * private keys in "my". The timestamp authority's DER certificate and PKCS #8 key go in the
 * folder's "carimbadora" subfolder. preparar sets QUORZEL_HOME to PASTA/home before any store is
 * opened and refuses a folder whose home/stores already exists. The helpers throw
 * std::runtime_error, which preparar prints on erro as exit 1; on success it prints five
 * thumbprints.
 */
#include "tools/demo/Preparar.h"

#include <openssl/pem.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/AtomicFile.h"
#include "platform/store/CertStore.h"
#include "platform/store/Thumbprint.h"
#include "tools/demo/HierarquiaDemonstracao.h"

namespace qz::demo {
namespace {

using store::AddDisposition;
using store::AddResult;
using store::CertStore;
using store::StoreLocation;

// i2d_X509 with a null output pointer allocates the buffer itself; dono releases it once the
// vector has copied the bytes.
std::vector<std::uint8_t> derDe(const X509* certificado) {
  unsigned char* der = nullptr;
  const int tamanho = i2d_X509(certificado, &der);
  if (tamanho <= 0) throw std::runtime_error("um certificado não pôde ser codificado");
  const crypt::OpenSslMemPtr<unsigned char> dono(der);
  return {der, der + tamanho};
}

// The thumbprint is the SHA-1 of the certificate's DER encoding, written as hex by thumbprintHex.
std::string impressaoDigital(const X509* certificado) {
  const auto digest = store::sha1Of(derDe(certificado));
  if (!digest) throw std::runtime_error("o SHA-1 de um certificado não pôde ser calculado");
  return store::thumbprintHex(*digest);
}

// Each call opens the named store anew and hands back the opened object by move.
CertStore abrir(std::string_view nome) {
  auto repositorio = CertStore::open(StoreLocation::CurrentUser, nome);
  if (!repositorio) throw std::runtime_error("o repositório \"" + std::string(nome) + "\" não abre");
  return std::move(*repositorio);
}

// ReplaceExisting means an identical certificate already in the store is not an error; only
// AddResult::Failed throws.
void instalarCertificado(std::string_view repositorio, const X509* certificado) {
  if (abrir(repositorio).addCertificate(certificado, AddDisposition::ReplaceExisting) == AddResult::Failed)
    throw std::runtime_error("um certificado não pôde ser gravado no repositório \"" + std::string(repositorio) + "\"");
}

// Unlike certificates, a revocation list must come back as Added; any other AddResult throws.
void instalarLcr(const X509_CRL* lcr) {
  if (abrir("ca").addCrl(lcr) != AddResult::Added)
    throw std::runtime_error("uma lista de revogação não pôde ser gravada no repositório \"ca\"");
}

// The certificate is added before its key. The key is filed under the thumbprint parsed back from
// the same hex string that is returned and printed, so the two always agree.
std::string instalarAssinante(const CertificadoComChave& assinante) {
  instalarCertificado("my", assinante.certificado.get());
  const std::string impressao = impressaoDigital(assinante.certificado.get());
  const auto thumbprint = store::thumbprintFromFileStem(impressao);
  if (!thumbprint || !abrir("my").writePrivateKey(*thumbprint, assinante.chave.get()))
    throw std::runtime_error("a chave privada de um signatário não pôde ser gravada no repositório \"my\"");
  return impressao;
}

// The key is written unencrypted (no cipher, no passphrase); the memory BIO's bytes are copied
// into the string before the BIO is freed.
std::string pemPkcs8(const EVP_PKEY* chave) {
  const crypt::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), chave, nullptr, nullptr, 0, nullptr, nullptr) != 1)
    throw std::runtime_error("a chave da carimbadora não pôde ser codificada");
  char* dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  return std::string(dados, static_cast<std::size_t>(tamanho));
}

// Errors from create_directories and permissions are not checked here; a folder that could not be
// made shows up as a failed atomic write. Only the key file gets mode 0600.
void guardarCarimbadora(const std::filesystem::path& pasta, const CertificadoComChave& carimbadora) {
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  std::filesystem::permissions(pasta, std::filesystem::perms::owner_all, ec);
  if (!store::writeFileAtomically(pasta / kArquivoCertificadoCarimbadora, derDe(carimbadora.certificado.get())) ||
      !store::writeFileAtomically(pasta / kArquivoChaveCarimbadora, pemPkcs8(carimbadora.chave.get()), 0600))
    throw std::runtime_error("os arquivos da carimbadora não puderam ser gravados em " + pasta.string());
}

}  // namespace

// Takes the folder as given, while the stores use its absolute form.
std::filesystem::path pastaCarimbadora(const std::filesystem::path& pasta) { return pasta / "carimbadora"; }

int preparar(const std::filesystem::path& pasta, std::ostream& saida, std::ostream& erro) {
  std::error_code ec;
  // An error from absolute() leaves ec set, so the folder is rejected with exit 1.
  const std::filesystem::path home = std::filesystem::absolute(pasta, ec) / "home";
  if (ec) {
    erro << "quorzel-demo: a pasta " << pasta.string() << " não pode ser usada\n";
    return 1;
  }
  // The check is made before anything is created, so a second run on the same folder stops here
  // with exit 1.
  if (std::filesystem::exists(home / "stores", ec)) {
    erro << "quorzel-demo: " << (home / "stores").string()
         << " já existe; a demonstração só prepara uma pasta nova\n";
    return 1;
  }
  std::filesystem::create_directories(home, ec);
  if (ec) {
    erro << "quorzel-demo: a pasta " << home.string() << " não pôde ser criada\n";
    return 1;
  }
  // The stores written below are the demonstration folder's, whatever this process was started with.
  if (setenv("QUORZEL_HOME", home.c_str(), 1) != 0) {
    erro << "quorzel-demo: QUORZEL_HOME não pôde ser definida\n";
    return 1;
  }
  try {
    // Steps run in order and stop at the first exception, which leaves behind whatever was already
    // written.
    const HierarquiaDemonstracao h = criarHierarquia();
    instalarCertificado("root", h.raiz.certificado.get());
    instalarCertificado("ca", h.intermediaria.certificado.get());
    instalarLcr(h.lcrRaiz.get());
    instalarLcr(h.lcrIntermediaria.get());
    const std::string assinante = instalarAssinante(h.assinante);
    const std::string coassinante = instalarAssinante(h.coassinante);
    guardarCarimbadora(pastaCarimbadora(pasta), h.carimbadora);

    // ASSINANTE and COASSINANTE reuse the thumbprints computed while their keys were installed.
    saida << "RAIZ=" << impressaoDigital(h.raiz.certificado.get()) << '\n'
          << "INTERMEDIARIA=" << impressaoDigital(h.intermediaria.certificado.get()) << '\n'
          << "CARIMBADORA=" << impressaoDigital(h.carimbadora.certificado.get()) << '\n'
          << "ASSINANTE=" << assinante << '\n'
          << "COASSINANTE=" << coassinante << '\n';
    // A failed write to saida turns an otherwise complete run into exit 1.
    return saida.good() ? 0 : 1;
  } catch (const std::exception& e) {
    erro << "quorzel-demo: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace qz::demo
