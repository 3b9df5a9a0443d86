/*
 * Builds a timestamp record from a token's DER bytes. construir runs lerToken, which decodes the
 * CMS message, keeps and registers the first certificate it carries, verifies signer 0 and its
 * content, and parses that content into a TstInfo. It then derives the UTC and local time texts.
 * On any failure status_ holds the code and info_ is empty, but a certificate already kept stays.
 * confereHash later compares a digest or hex text with the token's imprint and marks status_ on a
 * mismatch.
 */
#include "component/timestamps/CarimboTempo.h"

#include <openssl/err.h>

#include <climits>
#include <new>
#include <utility>
#include <vector>

#include "platform/crypt/HexDigits.h"
#include "platform/crypt/OpenSslHandles.h"
#include "platform/store/CertStore.h"
#include "platform/time/TimestampTimeTexts.h"

namespace qz {
namespace {

// An algorithm value outside the four handled cases gives null, which confereHash treats as a
// mismatch.
const EVP_MD* evpDe(AlgoritmoImprint algoritmo) noexcept {
  switch (algoritmo) {
    case AlgoritmoImprint::Sha1: return EVP_sha1();
    case AlgoritmoImprint::Sha256: return EVP_sha256();
    case AlgoritmoImprint::Sha384: return EVP_sha384();
    case AlgoritmoImprint::Sha512: return EVP_sha512();
  }
  return nullptr;
}

// Every byte the BIO gives until its end; false on a read error. Never more than `limite` bytes
// (the content of a token cannot be longer than the token).
bool lerTudo(BIO* bio, std::size_t limite, std::vector<std::uint8_t>& destino) {
  std::uint8_t bloco[4096];
  for (;;) {
    const int lidos = BIO_read(bio, bloco, sizeof bloco);
    // BIO_read gives 0 at the end of the data.
    if (lidos == 0) return true;
    // A negative count counts as a normal end only when the BIO reports end of file; otherwise it
    // is a read error.
    if (lidos < 0) return BIO_eof(bio) == 1;
    // Subtracting first cannot underflow while destino stays within limite. For example, with
    // limite 1000, 900 bytes held and 200 more read, 200 > 100 and the read fails.
    if (static_cast<std::size_t>(lidos) > limite - destino.size()) return false;
    destino.insert(destino.end(), bloco, bloco + lidos);
  }
}

}  // namespace

CarimboTempo::CarimboTempo(std::span<const std::uint8_t> token) noexcept { construir(token); }

CarimboTempo::CarimboTempo(const std::uint8_t* token, std::size_t tamanho) noexcept {
  // A null pointer gives an empty span whatever tamanho says, and an empty span becomes
  // kErroMensagem.
  construir(token != nullptr ? std::span<const std::uint8_t>(token, tamanho) : std::span<const std::uint8_t>());
}

CarimboTempo::~CarimboTempo() = default;

void CarimboTempo::construir(std::span<const std::uint8_t> token) {
  try {
    // Exceptions are mapped to codes: bad_alloc, including one rethrown by guardarCertificado,
    // gives kSemMemoria, and any other exception gives kErroMensagem.
    status_ = lerToken(token);
  } catch (const std::bad_alloc&) {
    status_ = kSemMemoria;
  } catch (...) {
    status_ = kErroMensagem;
  }
  // Clears the OpenSSL error queue left by decoding or verification, so later OpenSSL calls do not
  // see stale errors.
  ERR_clear_error();
  if (status_ != kOk) {
    info_.reset();
    return;
  }
  try {
    // The time texts are filled only on a successful conversion; otherwise both stay empty.
    const auto textos = timefmt::timestampTimeTexts(info_->dataGeracao);
    if (textos.result == timefmt::kTimestampTextsOk) {
      dataUTC_ = textos.utcText;
      dataCalculada_ = textos.localText;
    }
  } catch (...) {
    // Both texts are cleared together, so a throw never leaves one of them set without the other.
    dataUTC_.clear();
    dataCalculada_.clear();
  }
}

std::int32_t CarimboTempo::lerToken(std::span<const std::uint8_t> token) {
  // d2i takes a long length, hence the LONG_MAX bound.
  if (token.empty() || token.size() > static_cast<std::size_t>(LONG_MAX)) return kErroMensagem;
  const unsigned char* p = token.data();
  crypt::CmsContentInfoPtr cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(token.size())));
  if (!cms) return kErroMensagem;

  // The authority's certificate: the first one the token carries.
  crypt::X509StackPtr certificados(CMS_get1_certs(cms.get()));
  if (!certificados || sk_X509_num(certificados.get()) <= 0) return kErroMensagem;
  X509* primeiro = sk_X509_value(certificados.get(), 0);
  if (primeiro == nullptr) return kErroMensagem;
  guardarCertificado(primeiro);

  // Signer 0, verified with its certificate as the token carries it; its trust is not judged here.
  STACK_OF(CMS_SignerInfo)* assinantes = CMS_get0_SignerInfos(cms.get());
  if (assinantes == nullptr || sk_CMS_SignerInfo_num(assinantes) <= 0) return kAssinaturaInvalida;
  // With no extra certificates and no flags, this matches each signer with the certificate the
  // token itself carries.
  if (CMS_set1_signers_certs(cms.get(), nullptr, 0) < 0) return kAssinaturaInvalida;
  CMS_SignerInfo* assinante = sk_CMS_SignerInfo_value(assinantes, 0);
  X509* certificadoAssinante = nullptr;
  CMS_SignerInfo_get0_algs(assinante, nullptr, &certificadoAssinante, nullptr, nullptr);
  if (certificadoAssinante == nullptr) return kAssinaturaInvalida;
  // When signed attributes are present, the signature over them is verified here.
  if (CMS_signed_get_attr_count(assinante) >= 0 && CMS_SignerInfo_verify(assinante) <= 0) return kAssinaturaInvalida;

  ASN1_OCTET_STRING** embutido = CMS_get0_content(cms.get());
  if (embutido == nullptr || *embutido == nullptr) return kSemConteudo;
  // The content must be read in full through this BIO before verify_content, because reading it is
  // what computes the digest that verify_content compares.
  crypt::BioPtr dados(CMS_dataInit(cms.get(), nullptr));
  if (!dados) return kSemConteudo;
  std::vector<std::uint8_t> conteudo;
  if (!lerTudo(dados.get(), token.size(), conteudo)) return kSemConteudo;
  if (CMS_SignerInfo_verify_content(assinante, dados.get()) <= 0) return kAssinaturaInvalida;

  // info_ is replaced only after the content parses, so a failure leaves it empty.
  auto info = std::make_unique<TstInfo>();
  if (lerTstInfo(conteudo, *info) != kTstInfoLido) return kConteudoInvalido;
  info_ = std::move(info);
  return kOk;
}

// Keeps the certificate and registers it in the current user's address book, replacing a copy
// already there. A certificate the model cannot take is skipped; a store that cannot be written is
// not this record's failure.
void CarimboTempo::guardarCertificado(X509* primeiro) {
  // Taking a new reference lets copia own its own reference while the certificate stack keeps its
  // own.
  if (X509_up_ref(primeiro) != 1) return;
  crypt::X509Ptr copia(primeiro);
  std::unique_ptr<Certificate> modelo;
  try {
    modelo = std::make_unique<Certificate>(std::move(copia));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return;
  }
  // A model without a context is skipped, so certificado_ is never set to a certificate that lacks
  // one.
  if (modelo->contexto() == nullptr) return;
  certificado_ = std::move(modelo);
  try {
    if (auto agenda = store::CertStore::open(store::StoreLocation::CurrentUser, "addressbook")) {
      // Replaces any copy already in the address book; a store that does not open is skipped
      // without error.
      agenda->addCertificate(certificado_->contexto(), store::AddDisposition::ReplaceExisting);
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
  }
}

std::int32_t CarimboTempo::confereHash(std::span<const std::uint8_t> valorAssinatura) noexcept {
  if (!info_) return kHashDiferente;
  const EVP_MD* md = evpDe(info_->algoritmoHash);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  // An empty value still passes a valid pointer to EVP_Digest, which then hashes zero bytes.
  const unsigned char vazio = 0;
  const unsigned char* dados = valorAssinatura.empty() ? &vazio : valorAssinatura.data();
  if (md == nullptr || EVP_Digest(dados, valorAssinatura.size(), digest, &tamanho, md, nullptr) != 1) {
    ERR_clear_error();
    status_ = kHashDiferente;  // no digest to compare: the imprint cannot be shown to match
    return kHashDiferente;
  }
  try {
    // Passes the uppercase hex digest to the text overload, which does the comparison and any
    // status_ update.
    return confereHash(crypt::hexUpper(digest, tamanho));
  } catch (const std::bad_alloc&) {
    // On a memory failure this answers -1 and leaves status_ unchanged.
    return -1;
  }
}

std::int32_t CarimboTempo::confereHash(const std::string& texto) noexcept {
  if (!info_) return kHashDiferente;
  try {
    // The comparison is exact and case-sensitive. A match returns kOk without resetting status_,
    // so an earlier mismatch still shows in status_.
    if (texto == info_->hashTsaTexto()) return kOk;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  status_ = kHashDiferente;
  return kHashDiferente;
}

}  // namespace qz
