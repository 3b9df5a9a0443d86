// Co-signatures: one more SignerInfo for an existing signed message. OpenSSL makes the new signer in
// a scratch message over the same content (its finaliser would re-sign every signer it holds, whose
// keys we do not have), and SignedDataSplice appends it, and the certificates and lists the message
// lacks, to the existing encoding, which keeps every element it held byte for byte.
#include <limits>

#include "component/frame/Base64.h"
#include "component/frame/HexText.h"
#include "component/signing/ChainGathering.h"
#include "component/signing/DerOf.h"
#include "component/signing/CmsSigning.h"
#include "component/signing/OutputNaming.h"
#include "component/signing/SignedAttributes.h"
#include "component/signing/SignedDataSplice.h"
#include "component/signing/Signer.h"
#include "component/signing/SignerCertificate.h"
#include "component/signing/SignerCodes.h"

#include <openssl/err.h>

namespace qz {

using namespace codigoassinatura;

namespace {

// The message as the decoder takes it: one whole DER element that OpenSSL reads as CMS. Null when the
// bytes are refused (they are then signed as they are, as a first signature).
crypt::CmsContentInfoPtr decodificar(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<long>::max())) return nullptr;
  const unsigned char* p = bytes.data();
  crypt::CmsContentInfoPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(bytes.size())));
  ERR_clear_error();
  if (!cms || p != bytes.data() + bytes.size()) return nullptr;
  return cms;
}

// The certificates a message carries, compared by issuer name and serial number.
class CertificadosLevados {
 public:
  explicit CertificadosLevados(const CMS_ContentInfo& cms) {
    crypt::X509StackPtr pilha(CMS_get1_certs(const_cast<CMS_ContentInfo*>(&cms)));
    ERR_clear_error();
    if (!pilha) return;
    while (sk_X509_num(pilha.get()) > 0) lista_.emplace_back(sk_X509_shift(pilha.get()));
  }
  bool contem(const X509* c) const {
    for (const auto& l : lista_) {
      if (X509_NAME_cmp(X509_get_issuer_name(l.get()), X509_get_issuer_name(c)) == 0 &&
          ASN1_INTEGER_cmp(X509_get0_serialNumber(l.get()), X509_get0_serialNumber(c)) == 0) {
        return true;
      }
    }
    return false;
  }
  void adicionar(const X509* c) {
    X509_up_ref(const_cast<X509*>(c));
    lista_.emplace_back(const_cast<X509*>(c));
  }

 private:
  std::vector<crypt::X509Ptr> lista_;
};

// The signed content that a message carries; no value when it carries none.
std::optional<std::vector<std::uint8_t>> conteudoEmbutido(CMS_ContentInfo& cms) {
  ASN1_OCTET_STRING** conteudo = CMS_get0_content(&cms);
  if (conteudo == nullptr || *conteudo == nullptr) return std::nullopt;
  const unsigned char* dados = ASN1_STRING_get0_data(*conteudo);
  const int n = ASN1_STRING_length(*conteudo);
  if (n < 0 || (dados == nullptr && n > 0)) return std::nullopt;
  return std::vector<std::uint8_t>(dados, dados + n);
}

}  // namespace

std::int32_t Signer::coassinar(const SignerCertificate& signatario, EVP_PKEY* chave, const CMS_ContentInfo& decodificada,
                               std::span<const std::uint8_t> existente, std::span<const std::uint8_t> conteudo,
                               const std::optional<std::string>& nomeDocumento, const std::string& descricao,
                               bool adicionarCrl, std::vector<std::uint8_t>& mensagem) {
  AtributosCodificados atributos;
  if (const auto r = codificarAtributos(nomeDocumento, instanteAssinatura(), descricao, atributos); r != kSucesso) {
    return r;
  }
  if (OBJ_obj2nid(CMS_get0_type(&decodificada)) != NID_pkcs7_signed) return kFalhaMensagem;
  auto mensagemAberta = SignedDataSplice::open(existente);
  if (!mensagemAberta) return kFalhaMensagem;  // a signed message we cannot keep byte for byte (BER)

  // The new signer, made over the same content with the same content type.
  std::vector<std::uint8_t> rascunho;
  const PedidoAssinaturaCms pedido{.conteudo = conteudo,
                                   .destacada = true,
                                   .certificado = signatario.certificate.get(),
                                   .chave = chave,
                                   .atributos = &atributos,
                                   .tipoConteudo = CMS_get0_eContentType(const_cast<CMS_ContentInfo*>(&decodificada))};
  if (assinarCms(pedido, rascunho) != kSucesso) return kFalhaMensagem;
  const auto rascunhoAberto = SignedDataSplice::open(rascunho);
  if (!rascunhoAberto) return kFalhaMensagem;
  const auto signerInfo = rascunhoAberto->signerInfo(0);
  const auto algoritmo = rascunhoAberto->digestAlgorithm(0);
  if (!signerInfo || !algoritmo || !mensagemAberta->appendSignerInfo(*signerInfo) ||
      !mensagemAberta->ensureDigestAlgorithm(*algoritmo)) {
    return kFalhaMensagem;
  }

  CertificadosLevados levados(decodificada);
  if (!levados.contem(signatario.certificate.get())) {
    if (!mensagemAberta->appendCertificate(derDe(signatario.certificate.get()))) return kFalhaMensagem;
    levados.adicionar(signatario.certificate.get());
  }
  if (adicionarCrl) {
    CadeiaColhida cadeia;
    if (const auto r = colherCadeia(signatario.certificate.get(), std::numeric_limits<std::size_t>::max(), cadeia);
        r != kSucesso) {
      return r;
    }
    // Failures of these additions leave the message without that element, as the platform did.
    for (const auto& c : cadeia.certificados) {
      if (levados.contem(c.get())) continue;
      if (mensagemAberta->appendCertificate(derDe(c.get()))) levados.adicionar(c.get());
    }
    for (const auto& l : cadeia.listas) mensagemAberta->appendCrl(derDe(l.get()));
  }
  mensagem = mensagemAberta->encode();
  registrarTexto(mensagem);
  return kSucesso;
}

std::int32_t Signer::coAssineMem(const std::string& mem, const std::string& original, const std::string& descricao,
                                 const std::string& hashCert, bool destacada, bool adicionarCrl) {
  if (hashCert.empty()) return kCertificadoNaoEncontrado;
  if (mem.empty()) return kTextoVazio;
  SignerCertificate signatario;
  if (const auto r = findSignerCertificate(hashCert, signatario); r != kSucesso) return r;

  // The existing message, decoded from the memory format; a text that does not decode is taken as it is.
  std::vector<std::uint8_t> existente;
  if (formatoMemoria_ == 1) {
    bool invalido = false;
    existente = base64Decode(mem, &invalido);
    if (invalido) existente.assign(mem.begin(), mem.end());
  } else if (auto decodificado = hexDecode(mem)) {
    decodificado->resize(std::min(decodificado->size(), mem.size() / 2));
    existente = std::move(*decodificado);
  } else {
    existente.assign(mem.begin(), mem.end());
  }

  if (!signatario.hasPrivateKey()) return kSemChavePrivada;
  const crypt::EvpPkeyPtr chave = signatario.privateKey();
  if (!chave) return kChaveNaoAbre;

  const crypt::CmsContentInfoPtr decodificada = decodificar(existente);
  if (!decodificada) return assineMem(mem, descricao, hashCert, destacada, adicionarCrl);

  std::vector<std::uint8_t> conteudo;
  if (destacada) {
    // The content signed is the text's own bytes, as assineMemDetached signed them; the text must
    // still be a well-formed text of the memory format.
    if (formatoMemoria_ == 1) {
      bool invalido = false;
      (void)base64Decode(original, &invalido);
      if (invalido) return kOriginalBase64Invalido;
    } else {
      if (original.size() < 2) return kOriginalCurto;
      if (!hexDecode(original)) return kOriginalHexInvalido;
    }
    conteudo.assign(original.begin(), original.end());
  } else {
    auto embutido = conteudoEmbutido(*decodificada);
    if (!embutido) return kFalhaMensagem;  // a detached message needs its content given
    conteudo = std::move(*embutido);
  }
  std::vector<std::uint8_t> mensagem;
  return coassinar(signatario, chave.get(), *decodificada, existente, conteudo, std::nullopt, descricao, adicionarCrl,
                   mensagem);
}

std::int32_t Signer::coAssineArquivo(const std::string& arq, const std::string& original, const std::string& caminho,
                                     const std::string& descricao, const std::string& hashCert, bool destacada,
                                     bool adicionarCrl) {
  if (hashCert.empty()) return kCertificadoNaoEncontrado;
  if (arq.empty()) return kArquivoIlegivel;
  SignerCertificate signatario;
  if (const auto r = findSignerCertificate(hashCert, signatario); r != kSucesso) return r;
  std::vector<std::uint8_t> existente;
  if (const auto r = lerArquivo(arq, existente); r != kSucesso) return r;

  if (!signatario.hasPrivateKey()) return kSemChavePrivada;
  const crypt::EvpPkeyPtr chave = signatario.privateKey();
  if (!chave) return kChaveNaoAbre;

  const crypt::CmsContentInfoPtr decodificada = decodificar(existente);
  if (!decodificada) return assineArquivo(arq, caminho, descricao, hashCert, destacada, adicionarCrl);

  std::vector<std::uint8_t> conteudo;
  if (destacada) {
    if (const auto r = lerArquivo(original, conteudo); r != kSucesso) return r;
  } else {
    auto embutido = conteudoEmbutido(*decodificada);
    if (!embutido) return kFalhaMensagem;
    conteudo = std::move(*embutido);
  }
  std::vector<std::uint8_t> mensagem;
  if (const auto r = coassinar(signatario, chave.get(), *decodificada, existente, conteudo,
                               nomeacao::nomeDocumentoCoassinatura(arq), descricao, adicionarCrl, mensagem);
      r != kSucesso) {
    return r;
  }
  return gravarArquivo(nomeacao::caminhoSaida(arq, caminho, destacada ? ".p7d" : ".p7s"), mensagem);
}

}  // namespace qz
