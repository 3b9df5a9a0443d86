/*
 * Runs a timestamp authority in-process for a single SHA-256 digest. pedido builds an RFC 3161
 * request with the digest, a random nonce and a request for the certificate. emitirCarimbo
 * configures OpenSSL's TS_RESP_CTX responder with the given certificate, key, SHA-256 and a
 * default policy, and installs serieDoCarimbo to supply serial numbers. It then encodes the
 * request into a memory BIO, lets the responder answer it, and accepts only a granted status that
 * carries a token, returned as DER. Every failure clears the OpenSSL error queue and throws
 * std::runtime_error.
 */
#include "tools/demo/Carimbadora.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>
#include <string>

#include "tools/demo/HierarquiaDemonstracao.h"

namespace qz::demo {
namespace {

using TsRespCtxPtr = std::unique_ptr<TS_RESP_CTX, crypt::OpenSslDeleter<TS_RESP_CTX_free>>;
using TsMsgImprintPtr = std::unique_ptr<TS_MSG_IMPRINT, crypt::OpenSslDeleter<TS_MSG_IMPRINT_free>>;
using X509AlgorPtr = std::unique_ptr<X509_ALGOR, crypt::OpenSslDeleter<X509_ALGOR_free>>;

// Clears the queue so that stale errors from this failure are not seen by later OpenSSL calls.
[[noreturn]] void falhar(const std::string& oQue) {
  ERR_clear_error();
  throw std::runtime_error(oQue);
}

// Runs inside OpenSSL's C code, so no exception may escape; a failure becomes nullptr. On success,
// release hands ownership of the integer to the caller.
ASN1_INTEGER* serieDoCarimbo(TS_RESP_CTX*, void*) {
  try {
    return numeroDeSerieAleatorio().release();
  } catch (const std::exception&) {
    return nullptr;
  }
}

crypt::TsReqPtr pedido(std::span<const std::uint8_t> sha256) {
  crypt::TsReqPtr req(TS_REQ_new());
  TsMsgImprintPtr imprint(TS_MSG_IMPRINT_new());
  X509AlgorPtr algoritmo(X509_ALGOR_new());
  crypt::Asn1IntegerPtr nonce(ASN1_INTEGER_new());
  std::array<unsigned char, 8> aleatorio{};
  if (!req || !imprint || !algoritmo || !nonce || RAND_bytes(aleatorio.data(), static_cast<int>(aleatorio.size())) != 1)
    falhar("o pedido de carimbo não pôde ser montado");
  // With the top bit cleared, the assembled 64-bit nonce stays below 2^63.
  aleatorio[0] &= 0x7F;
  std::uint64_t valor = 0;
  // Assembles the eight bytes big-endian.
  for (const unsigned char b : aleatorio) valor = (valor << 8) | b;
  // TS_REQ_set_cert_req(1) asks for the authority's certificate to be included in the token.
  if (X509_ALGOR_set0(algoritmo.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) != 1 ||
      TS_MSG_IMPRINT_set_algo(imprint.get(), algoritmo.get()) != 1 ||
      TS_MSG_IMPRINT_set_msg(imprint.get(), const_cast<unsigned char*>(sha256.data()), static_cast<int>(sha256.size())) != 1 ||
      ASN1_INTEGER_set_uint64(nonce.get(), valor) != 1 || TS_REQ_set_version(req.get(), 1) != 1 ||
      TS_REQ_set_msg_imprint(req.get(), imprint.get()) != 1 || TS_REQ_set_nonce(req.get(), nonce.get()) != 1 ||
      TS_REQ_set_cert_req(req.get(), 1) != 1)
    falhar("o pedido de carimbo não pôde ser montado");
  return req;
}

}  // namespace

std::vector<std::uint8_t> emitirCarimbo(X509* certificado, EVP_PKEY* chave, std::span<const std::uint8_t> sha256) {
  // The request carries SHA-256 as its algorithm, so the imprint must be exactly 32 bytes.
  if (sha256.size() != 32) falhar("o resumo a carimbar não é um SHA-256");
  TsRespCtxPtr contexto(TS_RESP_CTX_new());
  // A no_name of 1 makes OBJ_txt2obj accept only the dotted numeric form of the policy.
  const crypt::Asn1ObjectPtr politica(OBJ_txt2obj(kPoliticaCarimbo, 1));
  if (!contexto || !politica) falhar("sem memória para a carimbadora");
  // The responder accepts only a certificate whose sole extended key usage is timeStamping, critical.
  if (TS_RESP_CTX_set_signer_cert(contexto.get(), certificado) != 1 || TS_RESP_CTX_set_signer_key(contexto.get(), chave) != 1 ||
      TS_RESP_CTX_set_signer_digest(contexto.get(), EVP_sha256()) != 1 ||
      TS_RESP_CTX_set_def_policy(contexto.get(), politica.get()) != 1 || TS_RESP_CTX_add_md(contexto.get(), EVP_sha256()) != 1)
    falhar("a carimbadora não aceitou o seu certificado ou a sua chave");
  TS_RESP_CTX_set_serial_cb(contexto.get(), &serieDoCarimbo, nullptr);

  const auto req = pedido(sha256);
  const crypt::BioPtr entrada(BIO_new(BIO_s_mem()));
  // The responder reads the request from a BIO, so the request is first encoded into memory.
  if (!entrada || i2d_TS_REQ_bio(entrada.get(), req.get()) != 1) falhar("o pedido de carimbo não pôde ser codificado");
  const crypt::TsRespPtr resposta(TS_RESP_create_response(contexto.get(), entrada.get()));
  if (!resposta) falhar("a carimbadora não respondeu");
  const ASN1_INTEGER* situacao = TS_STATUS_INFO_get0_status(TS_RESP_get_status_info(resposta.get()));
  PKCS7* token = TS_RESP_get_token(resposta.get());
  // A response can exist and still be a refusal; only TS_STATUS_GRANTED with a token is accepted.
  if (situacao == nullptr || ASN1_INTEGER_get(situacao) != TS_STATUS_GRANTED || token == nullptr)
    falhar("a carimbadora recusou o pedido");

  unsigned char* der = nullptr;
  // With *der null, i2d_PKCS7 allocates the buffer; dono frees it after the bytes are copied into
  // the vector.
  const int tamanho = i2d_PKCS7(token, &der);
  if (tamanho <= 0) falhar("o carimbo não pôde ser codificado");
  const crypt::OpenSslMemPtr<unsigned char> dono(der);
  return {der, der + tamanho};
}

}  // namespace qz::demo
