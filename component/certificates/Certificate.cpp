/*
 * Loads one X.509 certificate into the model. A constructor gets the OpenSSL handle from a store
 * lookup, a base64 DER text or the caller, and carregar then reads the displayed fields from it
 * once, so the getters return stored copies. The checks pass the handle, the verification date
 * text and the proxy credentials to the chain and revocation helpers, which keep their results in
 * cadeia_ and revogacao_. Policies are the exception: they are decoded again on each request. Set
 * the verification date before any check that should use it.
 */
#include "component/certificates/Certificate.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <filesystem>

#include "component/certificates/BuscaCertificado.h"
#include "component/certificates/ExtensoesCertificado.h"
#include "component/certificates/TipoICPBrasil.h"
#include "component/frame/Base64.h"
#include "platform/crypt/Asn1TimeFields.h"
#include "platform/crypt/HexDigits.h"
#include "platform/shell/OpenWith.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/CertStore.h"
#include "platform/text/CodePage.h"
#include "platform/time/DateText.h"
#include "platform/time/DateTextParser.h"

namespace qz {
namespace {

// An empty input gives no certificate without calling the decoder. The error queue is cleared so
// that a failed decode leaves no entry for later OpenSSL calls to report.
crypt::X509Ptr decodeCertificate(const std::vector<std::uint8_t>& der) {
  if (der.empty()) return nullptr;
  const unsigned char* p = der.data();
  crypt::X509Ptr cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  ERR_clear_error();
  return cert;
}

std::string asciiOf(const ASN1_STRING* s) {
  return text::utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                           static_cast<std::size_t>(ASN1_STRING_length(s))));
}

// The e-mail name: the first rfc822Name of the alternative names, else the subject's e-mail attribute.
std::string emailName(const X509* cert) {
  crypt::GeneralNamesPtr names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr)));
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type == GEN_EMAIL) return asciiOf(name->d.rfc822Name);
  }
  const X509_NAME* subject = X509_get_subject_name(cert);
  const int at = X509_NAME_get_index_by_NID(subject, NID_pkcs9_emailAddress, -1);
  if (at < 0) return {};
  const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at));
  unsigned char* utf8 = nullptr;
  // ASN1_STRING_to_UTF8 converts any string type, a BMPString for example, into a buffer it
  // allocates. owned frees that buffer on every return, and a negative count means the conversion
  // failed.
  const int n = ASN1_STRING_to_UTF8(&utf8, value);
  crypt::OpenSslMemPtr<unsigned char> owned(utf8);
  if (n < 0) return {};
  return text::utf8ToAnsi(std::string_view(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(n)));
}

// The serial number's content octets, most significant first, as the encoding carries them.
std::string serialText(const X509* cert) {
  unsigned char* der = nullptr;
  // i2d_ASN1_INTEGER encodes the whole integer, tag and length included, so the skipped header is
  // two bytes plus the extra length bytes of a long form. Example: serial 128 encodes as 02 02 00
  // 80, the header is 2, and the result is "0080" with the sign octet kept.
  const int n = i2d_ASN1_INTEGER(X509_get0_serialNumber(cert), &der);
  crypt::OpenSslMemPtr<unsigned char> owned(der);
  if (n < 2) return {};
  const auto size = static_cast<std::size_t>(n);
  std::size_t header = 2;
  if ((der[1] & 0x80) != 0) header += der[1] & 0x7F;
  if (header >= size) return {};
  return crypt::hexUpper(der + header, size - header);
}

std::string thumbprintText(const X509* cert) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A digest failure, or a size other than SHA-1's 20 bytes, leaves the thumbprint empty rather
  // than giving a partial hex text.
  if (X509_digest(cert, EVP_sha1(), md, &size) != 1 || size != 20) return {};
  return crypt::hexUpper(md, size);
}

std::string validityText(const ASN1_TIME* time) {
  const auto instant = crypt::asn1TimeToTime(time);
  return instant ? timefmt::localeDateTimeText(*instant) : std::string(timefmt::kInvalidDateTime);
}

}  // namespace

Certificate::Certificate(const std::string& valor, std::int32_t modo) {
  // A modo other than the two known ones, a thumbprint text that does not parse, or a lookup that
  // finds nothing all leave contexto_ null, so carregar is skipped.
  if (modo == PorThumbprint) {
    if (const auto thumbprint = thumbprintDoTexto(valor)) contexto_ = buscarPorThumbprint(*thumbprint);
  } else if (modo == PorBase64) {
    contexto_ = decodeCertificate(base64Decode(valor));
  }
  if (contexto_) carregar();
}

Certificate::Certificate(crypt::X509Ptr contexto) : contexto_(std::move(contexto)) {
  if (contexto_) carregar();
}

Certificate::~Certificate() = default;

// Each step stands alone: a step that fails leaves its own fields empty and the next one still runs.
void Certificate::carregar() {
  const X509* cert = contexto_.get();
  try {
    // The subject and the e-mail name share one try, so a failure while building the subject also
    // leaves rfc822Name_ empty.
    assunto_ = std::make_unique<ZovX509Assunto>(X509_get_subject_name(cert));
    rfc822Name_ = emailName(cert);
  } catch (const std::exception&) {
  }
  try {
    emissor_ = std::make_unique<ZovX509Emissor>(X509_get_issuer_name(cert));
  } catch (const std::exception&) {
  }
  try {
    finalidades_.clear();
    if (const auto usos = lerUsosExtendidos(cert)) {
      for (const auto& oid : *usos) finalidades_.push_back({oid});
    }
  } catch (const std::exception&) {
  }
  dataInicio_ = validityText(X509_get0_notBefore(cert));
  dataTermino_ = validityText(X509_get0_notAfter(cert));
  numeroSerial_ = serialText(cert);
  idCertificado_ = thumbprintText(cert);
  try {
    lerEnderecosCRL(cert, enderecosCRL_);
  } catch (const std::exception&) {
  }
  try {
    usosChave_ = lerUsosChave(cert).value_or(std::vector<UsoChave>{});
  } catch (const std::exception&) {
  }
  try {
    // The three results are moved into place only after lerExtensoes returns, so an exception
    // leaves all three as they were.
    auto lidas = lerExtensoes(cert);
    extensoes_ = std::move(lidas.extensoes);
    restricaoBasica_ = std::move(lidas.restricaoBasica);
    identificadorAutoridade_ = std::move(lidas.identificadorAutoridade);
  } catch (const std::exception&) {
  }
  try {
    dadosTitular_ = lerDadosTitular(cert);
  } catch (const std::exception&) {
  }
  try {
    usosExtendidosChave_.clear();
    if (const auto usos = lerUsosExtendidos(cert)) {
      for (const auto& oid : *usos) usosExtendidosChave_.push_back({oid});
    }
  } catch (const std::exception&) {
  }
}

std::int32_t Certificate::setDataVerifica(std::string texto) {
  dataVerifica_ = std::move(texto);
  return 1;
}

std::int32_t Certificate::setLoginProxy(std::string texto) {
  loginProxy_ = std::move(texto);
  return 1;
}

std::int32_t Certificate::setSenhaProxy(std::string texto) {
  senhaProxy_ = std::move(texto);
  return 1;
}

std::int32_t Certificate::verificarValidade() const {
  if (!contexto_) return -202;
  std::optional<std::time_t> reference;
  // An empty text means now. A text that does not parse leaves reference empty, which ends as -605
  // below. The chain build reads the same text as UTC, but here it is read as local time.
  if (dataVerifica_.empty()) {
    reference = std::time(nullptr);
  } else if (const auto fields = timefmt::parseDateTimeText(dataVerifica_)) {
    reference = timefmt::localFieldsToTime(*fields);  // the text is local time
  }
  const auto inicio = crypt::asn1TimeToTime(X509_get0_notBefore(contexto_.get()));
  const auto termino = crypt::asn1TimeToTime(X509_get0_notAfter(contexto_.get()));
  if (!reference || !inicio || !termino) return -605;
  // Both bounds are inclusive: a reference equal to the start or to the end still answers 1.
  if (*inicio > *reference) return -902;
  if (*reference > *termino) return -903;
  return 1;
}

std::int32_t Certificate::existeChavePrivada() const {
  if (!contexto_) return 0;
  // The thumbprint is recomputed from the DER encoding rather than taken from idCertificado_. The
  // user's personal store is tried before the machine's, and a store that does not open is passed
  // over.
  const auto thumbprint = store::sha1Of(der());
  if (!thumbprint) return 0;
  for (const auto location : {store::StoreLocation::CurrentUser, store::StoreLocation::LocalMachine}) {
    const auto store = store::CertStore::open(location, "my");
    if (store && store->readPrivateKey(*thumbprint)) return 1;
  }
  return 0;
}

std::int32_t Certificate::isAutoAssinada() const {
  if (!contexto_) return 0;
  X509* cert = contexto_.get();
  // Equal names are not enough: the signature must also verify under the certificate's own public
  // key. The error queue is cleared whatever the outcome.
  if (X509_NAME_cmp(X509_get_subject_name(cert), X509_get_issuer_name(cert)) != 0) return 0;
  EVP_PKEY* key = X509_get0_pubkey(cert);
  const int verified = key != nullptr ? X509_verify(cert, key) : 0;
  ERR_clear_error();
  return verified == 1 ? 1 : 0;
}

std::int32_t Certificate::mostrarCertificado() const {
  if (!contexto_) return -202;
  if (!shell::hasDesktopSession()) return -502;
  std::error_code ec;
  // The PEM copy goes to the temporary folder as certificado-<thumbprint>.crt and is written
  // atomically with mode 0644, so a viewer never opens a half-written file. Every failure along
  // the way, including a viewer that does not start, is reported as -502.
  const auto folder = std::filesystem::temp_directory_path(ec);
  if (ec) return -502;
  const auto file = folder / ("certificado-" + idCertificado_ + ".crt");
  crypt::BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), contexto_.get()) != 1) return -502;
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  if (size <= 0 || !store::writeFileAtomically(file, std::string(data, static_cast<std::size_t>(size)), 0644)) {
    return -502;
  }
  return shell::openWithAssociatedProgram(file) ? 1 : -502;
}

std::int32_t Certificate::getCountPoliticas() const {
  std::vector<Politica> politicas;
  return lerPoliticas(contexto_.get(), politicas);
}

std::string Certificate::getPoliticaOID(std::int32_t posicao) const {
  std::vector<Politica> politicas;
  // A failed read returns a negative code, which is never above a non-negative position. So -611
  // with posicao 0 gives the empty text, and the posicao < 0 test covers the other side of the
  // index.
  if (lerPoliticas(contexto_.get(), politicas) <= posicao || posicao < 0) return {};
  return politicas[static_cast<std::size_t>(posicao)].oid;
}

std::string Certificate::getPoliticaCPS(std::int32_t posicao) const {
  std::vector<Politica> politicas;
  if (lerPoliticas(contexto_.get(), politicas) <= posicao || posicao < 0) return {};
  return politicas[static_cast<std::size_t>(posicao)].cps;
}

std::int32_t Certificate::getTipoICPBrasil() const { return tipoICPBrasil(getPoliticaOID(0)); }

std::int32_t Certificate::verificarCadeiaCertificacao() {
  return construirCadeia(contexto_.get(), dataVerifica_, cadeia_);
}

std::int32_t Certificate::baixarCRL() {
  return qz::baixarCRL(contexto_.get(), loginProxy_, senhaProxy_, enderecosCRL_);
}

std::int32_t Certificate::existeCRL() const { return qz::existeCRL(contexto_.get()); }

std::int32_t Certificate::setCRL(const ZovX509CRL& oferecida) {
  return oferecerCRL(contexto_.get(), oferecida, dataVerifica_, revogacao_);
}

std::int32_t Certificate::verificarCRL() { return qz::verificarCRL(contexto_.get(), dataVerifica_, revogacao_); }

std::int32_t Certificate::status() {
  if (!contexto_) return -202;
  const std::int32_t validade = verificarValidade();
  // A failed validity check returns before verificarCRL, so the revocation check runs only for a
  // certificate within its dates. Any non-negative revocation answer is reported as 1.
  if (validade < 0) return validade;
  const std::int32_t revogacao = verificarCRL();
  return revogacao < 0 ? revogacao : 1;
}

std::vector<std::uint8_t> Certificate::der() const {
  if (!contexto_) return {};
  unsigned char* out = nullptr;
  const int n = i2d_X509(contexto_.get(), &out);
  crypt::OpenSslMemPtr<unsigned char> owned(out);
  if (n <= 0) return {};
  return {out, out + n};
}

}  // namespace qz
