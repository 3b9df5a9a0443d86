/*
 * Makes the signed message in one pass. The request is checked, and an empty SignedData is begun
 * as partial. The signer and its attributes are added, then the content is streamed in and the DER
 * is copied out.
 */
#include "component/signing/CmsSigning.h"

#include <openssl/err.h>

#include <limits>

#include "component/signing/SignerCodes.h"

namespace qz {

using namespace codigoassinatura;

std::int32_t assinarCms(const PedidoAssinaturaCms& pedido, std::vector<std::uint8_t>& der) {
  if (pedido.certificado == nullptr || pedido.atributos == nullptr) return kFalhaMensagem;
  if (pedido.chave == nullptr) return kChaveInutilizavel;
  // BIO_new_mem_buf takes an int length, so content beyond that range cannot be passed.
  if (pedido.conteudo.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kMemoria;
  X509* certificado = const_cast<X509*>(pedido.certificado);  // OpenSSL takes its own reference
  if (X509_check_private_key(certificado, pedido.chave) != 1) {
    ERR_clear_error();
    return kChaveInutilizavel;
  }

  // CMS_PARTIAL leaves the message open so a signer and its attributes can be added before
  // CMS_final.
  const unsigned flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP | CMS_NOCERTS | (pedido.destacada ? CMS_DETACHED : 0);
  crypt::CmsContentInfoPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
  if (!cms) return kFalhaMensagem;
  if (pedido.tipoConteudo != nullptr && CMS_set1_eContentType(cms.get(), pedido.tipoConteudo) != 1) return kFalhaMensagem;
  CMS_SignerInfo* signer = CMS_add1_signer(cms.get(), certificado, pedido.chave, EVP_sha1(), flags);
  if (signer == nullptr) {
    ERR_clear_error();
    return kFalhaMensagem;
  }
  // Our signing time goes in before the message is finished, so OpenSSL adds none of its own.
  if (!adicionarAtributos(signer, *pedido.atributos)) return kFalhaMensagem;

  static const std::uint8_t kVazio = 0;
  // An empty span may have a null data pointer; the static byte gives the memory buffer a valid
  // address with length zero.
  const void* dados = pedido.conteudo.empty() ? &kVazio : pedido.conteudo.data();
  const crypt::BioPtr entrada(BIO_new_mem_buf(dados, static_cast<int>(pedido.conteudo.size())));
  if (!entrada || CMS_final(cms.get(), entrada.get(), nullptr, flags) != 1) {
    ERR_clear_error();
    return kFalhaMensagem;
  }
  unsigned char* raw = nullptr;
  const int length = i2d_CMS_ContentInfo(cms.get(), &raw);
  if (length <= 0 || raw == nullptr) return kFalhaMensagem;
  // i2d allocated the buffer; it is freed when this leaves scope, after the copy into der.
  const crypt::OpenSslMemPtr<unsigned char> owned(raw);
  der.assign(raw, raw + length);
  return kSucesso;
}

}  // namespace qz
