/*
 * Extracts the URL addresses of a certificate's CRL distribution points extension as Windows-1252
 * EndCRL entries, passing over points it cannot use. Only the first occurrence of the extension is
 * decoded.
 */
#include "component/certificates/RevogacaoEnderecos.h"

#include <openssl/err.h>

#include <new>

#include "component/certificates/RevogacaoCodigos.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

// The IA5String of a URI name as Windows-1252: each byte is one character (Latin-1), then converted.
std::string urlAnsi(const ASN1_IA5STRING* uri) {
  const auto* data = ASN1_STRING_get0_data(uri);
  const int length = ASN1_STRING_length(uri);
  std::u16string wide;
  wide.reserve(static_cast<std::size_t>(length));
  // Each byte becomes one UTF-16 unit of the same value, so byte 0xE9 becomes U+00E9 before
  // conversion to the ANSI code page.
  for (int i = 0; i < length; ++i) wide.push_back(static_cast<char16_t>(data[i]));
  return text::utf16ToAnsi(wide);
}

}  // namespace

std::int32_t lerEnderecosCRL(const X509* contexto, std::vector<EndCRL>& enderecos) {
  using namespace revogacao;
  if (contexto == nullptr) return kSemCertificado;
  try {
    // The vector is cleared before any check, so a -601 answer leaves it empty.
    enderecos.clear();
    std::int32_t resultado = kSemEnderecoCRL;
    // Passing -1 searches from the first extension, and only the first match is used.
    const int index = X509_get_ext_by_NID(contexto, NID_crl_distribution_points, -1);
    if (index < 0) return resultado;
    X509_EXTENSION* extensao = X509_get_ext(contexto, index);
    const crypt::CrlDistPointsPtr pontos(static_cast<CRL_DIST_POINTS*>(X509V3_EXT_d2i(extensao)));
    if (!pontos) {
      ERR_clear_error();
      return resultado;
    }
    for (int i = 0; i < sk_DIST_POINT_num(pontos.get()); ++i) {
      const DIST_POINT* ponto = sk_DIST_POINT_value(pontos.get(), i);
      if (ponto == nullptr || ponto->distpoint == nullptr || ponto->distpoint->type != 0) continue;
      const GENERAL_NAMES* nomes = ponto->distpoint->name.fullname;
      if (nomes == nullptr || sk_GENERAL_NAME_num(nomes) < 1) continue;
      const GENERAL_NAME* primeiro = sk_GENERAL_NAME_value(nomes, 0);
      // Only the first name of each point is considered; a URL in second place is passed over.
      if (primeiro == nullptr || primeiro->type != GEN_URI || primeiro->d.uniformResourceIdentifier == nullptr) continue;
      const ASN1_IA5STRING* uri = primeiro->d.uniformResourceIdentifier;
      const auto length = static_cast<std::size_t>(ASN1_STRING_length(uri));
      // The length is tested on the raw bytes before conversion: 1999 bytes are kept and 2000 are
      // skipped.
      if (length > kMaxEnderecoCRL) continue;
      std::string url = urlAnsi(uri);
      // A URL holding a NUL is dropped rather than kept in truncated form.
      if (url.find('\0') != std::string::npos) continue;
      enderecos.push_back(EndCRL{std::move(url)});
      // One kept address is enough for 1; points skipped later do not change it.
      resultado = kSucesso;
    }
    return resultado;
  } catch (const std::bad_alloc&) {
    return kSemMemoria;
  }
}

}  // namespace qz
