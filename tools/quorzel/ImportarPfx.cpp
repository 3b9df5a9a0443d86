/*
 * Installs a PKCS #12 file without going through the component. It checks the file's size and
 * reads it whole, parses it with OpenSSL, checks the password and that the key matches the
 * certificate. It then writes the certificate and key into the "my" store and each chain
 * certificate into "ca" or "root". Any failing step fills erro and returns at once, so stores may
 * already hold what was written before the failure.
 */
#include "tools/quorzel/ImportarPfx.h"

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>

#include "platform/crypt/OpenSslHandles.h"
#include "platform/store/Thumbprint.h"

namespace qz::cli {
namespace {

using store::AddDisposition;
using store::AddResult;
using store::CertStore;

// Takes the SHA-1 of the DER encoding. i2d_X509 allocates der, which owned frees. An encoding or
// hashing failure gives empty text.
std::string thumbprintOf(const X509* certificate) {
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate, &der);
  if (length <= 0) return {};
  const crypt::OpenSslMemPtr<unsigned char> owned(der);
  const auto digest = store::sha1Of({der, static_cast<std::size_t>(length)});
  return digest ? store::thumbprintHex(*digest) : std::string();
}

// Uses the self-signed flag that X509_get_extension_flags reports; it decides whether an authority
// goes to root or to ca.
bool selfSigned(X509* certificate) {
  return (X509_get_extension_flags(certificate) & EXFLAG_SS) != 0;
}

}  // namespace

ImportarPfxResultado importarPfx(const std::filesystem::path& arquivo, const std::string& senha,
                                 store::StoreLocation local) {
  ImportarPfxResultado resultado;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arquivo, ec)) {
    resultado.erro = "o arquivo não existe ou não é um arquivo comum";
    return resultado;
  }
  const auto tamanho = std::filesystem::file_size(arquivo, ec);
  // Size is checked before reading, so an empty file or one above kMaxPfx (1 << 20 bytes, 1 MiB)
  // is never loaded.
  if (ec || tamanho == 0 || tamanho > kMaxPfx) {
    resultado.erro = ec ? "o tamanho do arquivo não pode ser lido" : "o arquivo está vazio ou é grande demais para um PKCS #12";
    return resultado;
  }
  std::ifstream in(arquivo, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    resultado.erro = "o arquivo não pode ser lido";
    return resultado;
  }
  const unsigned char* cursor = bytes.data();
  crypt::Pkcs12Ptr p12(d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes.size())));
  if (!p12) {
    resultado.erro = "o arquivo não é um PKCS #12 (.pfx / .p12)";
    return resultado;
  }
  // A file without a MAC skips this check. With a MAC, an empty password is tried first as an
  // empty string and then as a null password, and only when both fail is it called incorrect.
  if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), senha.c_str(), static_cast<int>(senha.size())) != 1 &&
      !(senha.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0) == 1)) {
    resultado.erro = "senha incorreta";
    return resultado;
  }
  EVP_PKEY* rawKey = nullptr;
  X509* rawCert = nullptr;
  STACK_OF(X509)* rawChain = nullptr;
  const int parsed = PKCS12_parse(p12.get(), senha.c_str(), &rawKey, &rawCert, &rawChain);
  const crypt::EvpPkeyPtr key(rawKey);
  const crypt::X509Ptr certificate(rawCert);
  const crypt::X509StackPtr chain(rawChain);
  // The error queue is cleared whatever the outcome, so entries left by parsing do not reach later
  // OpenSSL calls.
  ERR_clear_error();
  if (parsed != 1) {
    resultado.erro = "o conteúdo do PKCS #12 não pode ser lido com essa senha";
    return resultado;
  }
  if (!certificate || !key) {
    resultado.erro = "o arquivo não traz um certificado com a sua chave privada";
    return resultado;
  }
  if (X509_check_private_key(certificate.get(), key.get()) != 1) {
    ERR_clear_error();
    resultado.erro = "a chave privada do arquivo não corresponde ao certificado";
    return resultado;
  }

  auto my = CertStore::open(local, "my");
  if (!my) {
    resultado.erro = "o repositório \"my\" não abre";
    return resultado;
  }
  resultado.thumbprint = thumbprintOf(certificate.get());
  // The hex thumbprint is turned back into the key value that writePrivateKey needs. The
  // certificate is added before its private key is written.
  const auto thumbprint = store::thumbprintFromFileStem(resultado.thumbprint);
  if (!thumbprint || my->addCertificate(certificate.get(), AddDisposition::UseExisting) == AddResult::Failed) {
    resultado.erro = "o certificado não pôde ser gravado no repositório \"my\"";
    return resultado;
  }
  if (!my->writePrivateKey(*thumbprint, key.get())) {
    resultado.erro = "a chave privada não pôde ser gravada no repositório \"my\"";
    return resultado;
  }

  // With no chain in the file, chain is null and the loop is skipped. Each installed authority is
  // recorded as "store thumbprint", in the file's order.
  const int count = chain ? sk_X509_num(chain.get()) : 0;
  for (int i = 0; i < count; ++i) {
    X509* authority = sk_X509_value(chain.get(), i);
    const std::string_view nome = selfSigned(authority) ? "root" : "ca";
    auto destino = CertStore::open(local, nome);
    if (!destino || destino->addCertificate(authority, AddDisposition::UseExisting) == AddResult::Failed) {
      resultado.erro = "um certificado da cadeia não pôde ser gravado no repositório \"" + std::string(nome) + "\"";
      return resultado;
    }
    resultado.autoridades.push_back(std::string(nome) + " " + thumbprintOf(authority));
  }
  return resultado;
}

}  // namespace qz::cli
