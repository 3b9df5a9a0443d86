/*
 * Timestamps signer 0 of a signed file without changing any signed byte. The file is first read
 * with OpenSSL to record a baseline: signers, tokens on signer 0, and whether its signature
 * checks. The splicing reader then yields the signature value, whose SHA-256 the demonstration
 * authority stamps. The token is spliced in, the result is read by OpenSSL again, and it must
 * match the baseline with exactly one more token. Only then is the file rewritten atomically,
 * keeping its permission bits. Every failure throws, is caught at the end, is printed with the
 * "quorzel-demo: " prefix, and gives exit status 1 with the file left as it was.
 */
#include "tools/demo/Carimbar.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/AtomicFile.h"
#include "tools/demo/AnexarCarimbo.h"
#include "tools/demo/Carimbadora.h"
#include "tools/demo/Preparar.h"

namespace qz::demo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The input file may be at most 1 GiB.
constexpr std::uint64_t kMaiorArquivo = std::uint64_t{1} << 30;
constexpr const char* kOidCarimbo = "1.2.840.113549.1.9.16.2.14";

// What OpenSSL reads in a signed file: the number of signers, the number of timestamp tokens of
// signer 0, and whether signer 0's signature over its signed attributes verifies with the
// certificate the message carries (1 yes, 0 no, -1 not checkable: no signed attributes or no certificate).
struct Leitura {
  int signatarios = 0;
  int carimbos = 0;
  int assinaturaConfere = -1;
};

// Gives no value when the bytes do not parse as CMS or there is no signer; the error queue is
// cleared in that case too.
std::optional<Leitura> lerComOpenSsl(const Bytes& der) {
  const unsigned char* cursor = der.data();
  const crypt::CmsContentInfoPtr cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(der.size())));
  STACK_OF(CMS_SignerInfo)* signatarios = cms ? CMS_get0_SignerInfos(cms.get()) : nullptr;
  if (signatarios == nullptr || sk_CMS_SignerInfo_num(signatarios) < 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  Leitura leitura;
  leitura.signatarios = sk_CMS_SignerInfo_num(signatarios);
  CMS_SignerInfo* primeiro = sk_CMS_SignerInfo_value(signatarios, 0);
  const crypt::Asn1ObjectPtr oid(OBJ_txt2obj(kOidCarimbo, 1));
  // Each call returns the index of the next matching attribute after `pos`. Starting from -1, the
  // loop counts every timestamp attribute on signer 0.
  for (int pos = -1; (pos = CMS_unsigned_get_attr_by_OBJ(primeiro, oid.get(), pos)) >= 0;) ++leitura.carimbos;

  // Attaches the message's certificates to its signers, so that get0_algs can report the
  // certificate of signer 0.
  CMS_set1_signers_certs(cms.get(), nullptr, 0);
  X509* certificado = nullptr;
  CMS_SignerInfo_get0_algs(primeiro, nullptr, &certificado, nullptr, nullptr);
  // CMS_SignerInfo_verify checks the signature over the signed attributes, so it runs only when a
  // certificate was found and signed attributes exist; otherwise the value stays -1.
  if (certificado != nullptr && CMS_signed_get_attr_count(primeiro) > 0)
    leitura.assinaturaConfere = CMS_SignerInfo_verify(primeiro) == 1 ? 1 : 0;
  ERR_clear_error();
  return leitura;
}

Bytes sha256(const Bytes& dados) {
  Bytes resumo(32);
  unsigned int tamanho = 0;
  if (EVP_Digest(dados.data(), dados.size(), resumo.data(), &tamanho, EVP_sha256(), nullptr) != 1 || tamanho != 32)
    throw std::runtime_error("o SHA-256 da assinatura não pôde ser calculado");
  return resumo;
}

crypt::X509Ptr lerCertificado(const std::filesystem::path& arquivo) {
  // The authority's certificate and key files are read with a 1 MiB cap.
  const auto der = store::readWholeFile(arquivo, std::uint64_t{1} << 20);
  const unsigned char* cursor = der ? der->data() : nullptr;
  crypt::X509Ptr certificado(der ? d2i_X509(nullptr, &cursor, static_cast<long>(der->size())) : nullptr);
  if (!certificado) throw std::runtime_error("o certificado da carimbadora não pôde ser lido de " + arquivo.string());
  return certificado;
}

crypt::EvpPkeyPtr lerChave(const std::filesystem::path& arquivo) {
  const auto pem = store::readWholeFile(arquivo, std::uint64_t{1} << 20);
  const crypt::BioPtr bio(pem ? BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())) : nullptr);
  crypt::EvpPkeyPtr chave(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!chave) throw std::runtime_error("a chave da carimbadora não pôde ser lida de " + arquivo.string());
  return chave;
}

}  // namespace

int carimbar(const std::filesystem::path& arquivo, const std::filesystem::path& pasta, std::ostream& saida,
             std::ostream& erro) {
  try {
    const auto original = store::readWholeFile(arquivo, kMaiorArquivo);
    if (!original) throw std::runtime_error(arquivo.string() + " não pôde ser lido");
    const auto antes = lerComOpenSsl(*original);
    if (!antes) throw std::runtime_error(arquivo.string() + " não é uma mensagem CMS assinada em DER");
    // Only a signature that fails (0) stops the run; one that cannot be checked (-1) still gets
    // stamped.
    if (antes->assinaturaConfere == 0) throw std::runtime_error("a assinatura do signatário 0 não confere; nada foi carimbado");

    std::string problema;
    const auto valor = valorDaAssinatura(*original, 0, problema);
    if (!valor) throw std::runtime_error(problema);

    const auto carimbadora = pastaCarimbadora(pasta);
    const auto certificado = lerCertificado(carimbadora / kArquivoCertificadoCarimbadora);
    const auto chave = lerChave(carimbadora / kArquivoChaveCarimbadora);
    // The token stamps the SHA-256 of the signature value's content octets, not of the signed
    // content.
    const Bytes token = emitirCarimbo(certificado.get(), chave.get(), sha256(*valor));

    const auto carimbado = anexarCarimbo(*original, 0, token, problema);
    if (!carimbado) throw std::runtime_error(problema);
    // What OpenSSL reads back must be the same message with one more token on signer 0.
    const auto depois = lerComOpenSsl(*carimbado);
    // The signer count, the check result and the token count +1 must all match. Otherwise the
    // splice changed the message in a way OpenSSL reads differently, and nothing is written.
    if (!depois || depois->signatarios != antes->signatarios || depois->carimbos != antes->carimbos + 1 ||
        depois->assinaturaConfere != antes->assinaturaConfere)
      throw std::runtime_error("o arquivo carimbado não confere com o original; nada foi gravado");

    std::error_code ec;
    const auto permissoes = std::filesystem::status(arquivo, ec).permissions();
    // Keeps the original permission bits; if they cannot be read, the file is written with 0644.
    const unsigned modo = ec ? 0644u : static_cast<unsigned>(permissoes & std::filesystem::perms::mask);
    if (!store::writeFileAtomically(arquivo, *carimbado, modo))
      throw std::runtime_error(arquivo.string() + " não pôde ser regravado");
    saida << "Carimbo do tempo anexado ao signatário 0 de " << arquivo.string() << '\n';
    return 0;
  } catch (const std::exception& e) {
    erro << "quorzel-demo: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace qz::demo
