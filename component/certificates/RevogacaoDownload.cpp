/*
 * Carries out baixarCRL in order: it reads the certificate's addresses, checks the first URL,
 * probes it twice with a client that carries the optional credentials, and downloads it into the
 * per-user cache. It then reads the cached file back within the CRL size limit, decodes it and
 * hands the list to instalarCRL. Each step stops the chain with its own code, so a later step runs
 * only when every earlier one gave 1. Memory exhaustion anywhere inside becomes -1.
 */
#include "component/certificates/RevogacaoDownload.h"

#include <openssl/err.h>

#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

#include "component/certificates/RevogacaoCodigos.h"
#include "component/certificates/RevogacaoErroInternet.h"
#include "component/certificates/RevogacaoInstalacao.h"
#include "component/crl/DecodePemText.h"
#include "component/crl/ZovX509CRLExceptions.h"
#include "platform/net/UrlCache.h"
#include "platform/net/UrlParts.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/CertStore.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

using namespace revogacao;

crypt::X509CrlPtr decodificarDer(const std::uint8_t* bytes, std::size_t length) {
  // A zero size, or one above the store's CRL limit, is refused before parsing; the cast to long
  // happens only after this bound.
  if (length == 0 || length > store::CertStore::kMaxCrlSize) return nullptr;
  const unsigned char* p = bytes;
  crypt::X509CrlPtr lista(d2i_X509_CRL(nullptr, &p, static_cast<long>(length)));
  // Trailing bytes after the DER structure reject the input, so a DER list followed by extra bytes
  // falls through to the text decoding.
  if (!lista || p != bytes + length) return nullptr;
  return lista;
}

// DER as it is, else PEM with the X509 CRL markers (blank lines and CR LF allowed) or bare base64.
crypt::X509CrlPtr decodificarLista(const std::vector<std::uint8_t>& bytes) {
  if (auto lista = decodificarDer(bytes.data(), bytes.size())) return lista;
  // The failed DER attempt leaves OpenSSL errors queued; they are cleared so the text attempt
  // starts clean.
  ERR_clear_error();
  try {
    const auto der = decodePemText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto lista = decodificarDer(der.data(), der.size());
    ERR_clear_error();
    return lista;
  } catch (const ZovX509PemHeaderException&) {
    return nullptr;
  }
}

// Steps 3: the status request sent twice; 1 when the second answer is 200.
std::int32_t consultarStatus(net::HttpClient& cliente, const std::string& url, bool comCredenciais) {
  // With credentials, the first answer's body is drained under the challenge policy; without them
  // it is discarded.
  const auto primeira =
      cliente.get(url, comCredenciais ? net::BodyPolicy::DrainAuthChallenge : net::BodyPolicy::Discard);
  if (!primeira.ok()) return codigoErroInternet(primeira.error);
  // Where a desktop would offer its error dialog for the first answer, nothing is shown here: the
  // request simply goes again.
  const auto segunda = cliente.get(url, net::BodyPolicy::Discard);
  if (!segunda.ok()) return codigoErroInternet(segunda.error);
  // Only the second status counts. A 401 on the first request followed by 200 on the second gives
  // 1.
  return codigoStatusHttp(segunda.status);
}

// Step 5: the cached file read back whole, bounded.
std::int32_t lerArquivo(const std::filesystem::path& arquivo, std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  // A missing path, or one that is not a regular file, gives -708 before any size check.
  if (!std::filesystem::is_regular_file(arquivo, ec)) return kArquivoNaoAbre;
  const auto tamanho = std::filesystem::file_size(arquivo, ec);
  // The size is checked up front, so an oversized file gives -707 without being read;
  // readWholeFile is still bounded by the same limit.
  if (ec || tamanho > store::CertStore::kMaxCrlSize) return kTamanhoIndisponivel;
  auto lidos = store::readWholeFile(arquivo, store::CertStore::kMaxCrlSize);
  if (!lidos) return kArquivoNaoAbre;
  bytes = std::move(*lidos);
  return kSucesso;
}

}  // namespace

std::int32_t baixarCRL(const X509* contexto, const std::string& login, const std::string& senha,
                       std::vector<EndCRL>& enderecos, const net::HttpOptions& opcoes) {
  try {
    if (lerEnderecosCRL(contexto, enderecos) < 0 || enderecos.empty()) return kSemEnderecoCRL;
    // Only the first kept address is tried; the rest stay in `enderecos` for the caller.
    const std::string url = text::ansiToUtf8(enderecos.front().url);
    if (!net::parseUrl(url)) return kEnderecoInvalido;

    // Both login and senha must be non-empty. A login with an empty password sends no credentials,
    // and the credentials the caller set in opcoes are cleared as well.
    const bool comCredenciais = !login.empty() && !senha.empty();
    net::HttpOptions opcoesCliente = opcoes;
    opcoesCliente.login = comCredenciais ? text::ansiToUtf8(login) : std::string();
    opcoesCliente.password = comCredenciais ? text::ansiToUtf8(senha) : std::string();
    net::HttpClient cliente(opcoesCliente);

    if (const auto r = consultarStatus(cliente, url, comCredenciais); r != kSucesso) return r;

    const auto cache = net::UrlCache::ofUser("crl");
    const auto baixado = cache.download(cliente, url);
    switch (baixado.outcome) {
      case net::UrlCache::Outcome::Stored: break;
      case net::UrlCache::Outcome::NetworkFailed: return codigoErroInternet(baixado.error);
      case net::UrlCache::Outcome::HttpStatus:
      case net::UrlCache::Outcome::WriteFailed: return kFalhaDownload;
    }

    std::vector<std::uint8_t> bytes;
    if (const auto r = lerArquivo(baixado.file, bytes); r != kSucesso) return r;
    const auto lista = decodificarLista(bytes);
    // The raw bytes, up to the CRL size limit, are released as soon as decoding is done.
    bytes.clear();
    bytes.shrink_to_fit();
    if (!lista) return kFalhaDownload;

    switch (instalarCRL(lista.get(), contexto)) {
      case ResultadoInstalacao::Instalada:
      // A list the store already holds, or one older than the installed list, counts as success.
      case ResultadoInstalacao::JaExistia: return kSucesso;
      case ResultadoInstalacao::EmissorDesconhecido: return kEmissorNaoEncontrado;
      case ResultadoInstalacao::AssinaturaInvalida:
      case ResultadoInstalacao::Falhou: return kFalhaDownload;
    }
    // Reached only with a value outside the listed enumerators.
    return kFalhaDownload;
  } catch (const std::bad_alloc&) {
    return kSemMemoria;
  }
}

}  // namespace qz
