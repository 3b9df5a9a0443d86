/*
 * Runs a verification end to end and keeps its results for later reading. verifyFile and
 * verifyMemory check their input, clear the previous results, turn the input into a SignedMessage
 * and pass it with an Entrada to percorrerAssinantes. That loop appends one VerifierStatus per
 * signer. For each signer, attributes and the timestamp are read first; processarAssinante then
 * checks the signature and, when allowed, avaliarCertificado collects the message's revocation
 * lists into listaCrl_ and judges the certificate and its chain. registros_ and listaCrl_ are the
 * state that recordAt and crlAt read until the next verify call.
 */
#include "component/verification/Verifier.h"

#include <sys/stat.h>

#include "component/certificates/Certificate.h"
#include "component/crl/ZovX509CRLExceptions.h"
#include "component/frame/HexText.h"
#include "component/timestamps/CarimboTempo.h"
#include "component/verification/SignedFileReader.h"
#include "component/verification/SignerAttributes.h"
#include "platform/crypt/Sha1.h"
#include "platform/store/CertStore.h"
#include "platform/text/CodePage.h"

namespace qz {
namespace {

constexpr char kCarimboOid[] = "1.2.840.113549.1.9.16.2.14";

// Maps each outcome to its integer answer; the trailing return covers an out-of-range enum value.
std::int32_t codigoAssinatura(ResultadoAssinatura r) {
  switch (r) {
    case ResultadoAssinatura::Valida: return 1;
    case ResultadoAssinatura::AssinaturaInvalida: return -30029;
    case ResultadoAssinatura::ResumoDiferente: return -30011;
    case ResultadoAssinatura::OutraFalha: return -30007;
  }
  return -30007;
}

// The signer's certificate goes into the user's address book unless the user's personal store or the
// address book already holds it, so that a certificate object can later find it by thumbprint.
void registrarNoCatalogo(const std::string& hash, const X509* certificado) {
  using store::CertStore;
  using store::StoreLocation;
  // Only a 40-character hash that decodes to 20 bytes is looked up in the stores. Any other hash
  // skips the lookup and goes straight to the add.
  if (hash.size() == 40) {
    if (const auto bytes = hexDecode(hash); bytes && bytes->size() == 20) {
      store::Thumbprint thumbprint{};
      std::copy(bytes->begin(), bytes->end(), thumbprint.begin());
      for (const char* name : {"my", "addressbook"}) {
        const auto s = CertStore::open(StoreLocation::CurrentUser, name);
        if (s && s->containsCertificate(thumbprint)) return;
      }
    }
  }
  if (auto s = CertStore::open(StoreLocation::CurrentUser, "addressbook")) {
    s->addCertificate(certificado, store::AddDisposition::New);
  }
}

// The original document of a detached file, read afresh for each signer. No value: it could not be
// opened (the whole call then answers -401); an empty or unreadable-size file is an empty original.
std::optional<std::vector<std::uint8_t>> lerOriginal(const std::string& path) {
  struct stat st {};
  const std::string utf8 = text::ansiToUtf8(path);
  // A missing path fails stat too, so it verifies against empty content. -401 comes only for a
  // file that exists with a size but cannot be read.
  if (::stat(utf8.c_str(), &st) != 0 || st.st_size <= 0) return std::vector<std::uint8_t>{};
  return lerBytesArquivo(path);
}

}  // namespace

// What the per-signer loop is given: where the content comes from and how the input arrived.
struct Verifier::Entrada {
  Origem origem = Origem::Arquivo;
  bool destacada = false;
  std::optional<std::vector<std::uint8_t>> conteudo;  // attached: the content the message carries
  std::string caminhoOriginal;                        // detached file: the original, read per signer
  std::string textoOriginal;                          // detached memory: the original text's bytes
};

Verifier::Verifier() = default;
Verifier::~Verifier() = default;

// Runs after the input checks, so an input refused at the first check leaves the earlier results
// readable.
void Verifier::limpar() {
  registros_.clear();
  listaCrl_.clear();
}

// The pointer is into registros_ and does not survive the next verify call.
const VerifierStatus* Verifier::recordAt(std::int32_t indice) const {
  if (indice < 0 || indice >= recordCount()) return nullptr;
  return &registros_[static_cast<std::size_t>(indice)];
}

const ZovX509CRL* Verifier::crlAt(std::int32_t indice) const {
  if (indice < 0 || indice >= crlCount()) return nullptr;
  return &listaCrl_[static_cast<std::size_t>(indice)];
}

// Only 0 (hex) and 1 (base64) are accepted; any other value answers -30027 and keeps the current
// format.
std::int32_t Verifier::setMemoryFormat(std::int32_t formato) {
  if (formato != 0 && formato != 1) return -30027;
  formatoMemoria_ = formato;
  return 1;
}

// DER is tried first, then the file as base64 text. A base64 file thus fails the first decode and
// succeeds on the second. -401 means the file is unreadable or empty; -30002 means neither form is
// a CMS signed-data message.
std::int32_t Verifier::abrirArquivo(const std::string& caminho, std::optional<SignedMessage>& mensagem) {
  const auto bytes = lerBytesArquivo(caminho);
  if (!bytes) return -401;
  mensagem = SignedMessage::decode(*bytes);
  if (mensagem) return 1;
  std::optional<std::vector<std::uint8_t>> texto;
  try {
    texto = lerTextoArquivo(caminho);
  } catch (const ZovX509PemHeaderException&) {
    return -30002;  // armoured text of something that is not a revocation-list-style base64 body
  }
  if (!texto) return -401;
  mensagem = SignedMessage::decode(*texto);
  return mensagem ? 1 : -30002;
}

std::int32_t Verifier::verifyFile(const std::string& caminho, const std::string& original, std::int32_t detached) {
  // Only the value 1 means detached; any other value is treated as attached.
  const bool destacada = detached == 1;
  if (caminho.empty() || (destacada && original.empty())) return -401;
  limpar();
  std::optional<SignedMessage> mensagem;
  if (const std::int32_t aberto = abrirArquivo(caminho, mensagem); aberto != 1) return aberto;
  Entrada entrada;
  entrada.origem = Origem::Arquivo;
  entrada.destacada = destacada;
  if (destacada) {
    entrada.caminhoOriginal = original;
  } else {
    // A detached message decoded here without an original has no content, so conteudo stays empty
    // and processarAssinante records OutraFalha.
    entrada.conteudo = mensagem->content();
  }
  return percorrerAssinantes(*mensagem, entrada);
}

std::int32_t Verifier::verifyMemory(const std::string& texto, const std::string& original, std::int32_t detached) {
  const bool destacada = detached == 1;
  // Memory input errors answer -30025, where the file path answers -401.
  if (texto.empty() || (destacada && original.empty())) return -30025;
  limpar();
  std::vector<std::uint8_t> bytes;
  if (const std::int32_t r = decodificarMemoria(texto, formatoMemoria_, bytes); r != 1) return r;
  const auto mensagem = SignedMessage::decode(bytes);
  if (!mensagem) return -30020;
  Entrada entrada;
  entrada.origem = Origem::Memoria;
  entrada.destacada = destacada;
  if (destacada) {
    entrada.textoOriginal = original;
  } else {
    entrada.conteudo = mensagem->content();
  }
  return percorrerAssinantes(*mensagem, entrada);
}

std::int32_t Verifier::percorrerAssinantes(const SignedMessage& mensagem, const Entrada& entrada) {
  // A message that is not signed-data answers -30007 with no records; a message with zero signers
  // answers 1 with no records.
  const int total = mensagem.signerCount();
  if (total < 0) return -30007;
  for (int j = 0; j < total; ++j) {
    registros_.emplace_back();
    VerifierStatus& registro = registros_.back();
    // This preset is what a record keeps when lerOriginal fails below: the loop then returns -401
    // with this signer's record already appended and the records of earlier signers still kept.
    registro.statusAssinatura = 1;
    lerAtributos(mensagem, j, registro);
    lerCarimbo(mensagem, j, registro);
    if (!entrada.destacada) {
      processarAssinante(mensagem, j, entrada, {}, registro);
    } else if (entrada.origem == Origem::Memoria) {
      // The detached original in memory is the caller's text bytes as given, not hex- or
      // base64-decoded.
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(entrada.textoOriginal.data());
      processarAssinante(mensagem, j, entrada, {bytes, entrada.textoOriginal.size()}, registro);
    } else {
      // The original is read afresh for each signer.
      const auto original = lerOriginal(entrada.caminhoOriginal);
      if (!original) return -401;
      processarAssinante(mensagem, j, entrada, *original, registro);
    }
  }
  return 1;
}

void Verifier::processarAssinante(const SignedMessage& mensagem, int j, const Entrada& entrada,
                                  std::span<const std::uint8_t> original, VerifierStatus& registro) {
  crypt::X509Ptr certificado;
  ResultadoAssinatura resultado = ResultadoAssinatura::OutraFalha;
  // An attached message with no content takes neither branch and stays OutraFalha (-30007), with
  // no document hash.
  if (entrada.destacada) {
    resultado = mensagem.verify(j, original, certificado);
  } else if (entrada.conteudo) {
    registro.hashDocumentoOriginal = crypt::sha1Texto(entrada.conteudo->data(), entrada.conteudo->size());
    resultado = mensagem.verify(j, *entrada.conteudo, certificado);
  }
  registro.statusAssinatura = codigoAssinatura(resultado);
  // A bad signature stops here: no certificate status, chain status or certificate hash is filled
  // in.
  if (resultado == ResultadoAssinatura::AssinaturaInvalida) return;
  // From memory, an attached message whose verification failed does not reach the certificate step.
  if (entrada.origem == Origem::Memoria && !entrada.destacada && resultado != ResultadoAssinatura::Valida) return;
  // The fallback uses the signer index as a position in the message's certificate list.
  if (!certificado) certificado = mensagem.certificateAt(j);
  if (!certificado) return;
  avaliarCertificado(mensagem, std::move(certificado), entrada.origem, registro);
  // Only signer 0 of an attached message stores the content as arquivo.
  if (j == 0 && !entrada.destacada && entrada.conteudo) registro.arquivo = *entrada.conteudo;
}

void Verifier::lerAtributos(const SignedMessage& mensagem, int j, VerifierStatus& registro) const {
  // Attributes are read before and whatever the signature check gives, so they are present even
  // for signers that fail.
  registro.nomeArquivo = textoDeAtributo(mensagem.signedAttribute(j, kOidNomeDocumento));
  registro.descricao = textoDeAtributo(mensagem.signedAttribute(j, kOidDescricao));
  const auto hora = mensagem.signedAttribute(j, kOidHoraAssinatura);
  registro.dataUTC = horaAssinaturaUtc(hora);
  registro.dataCalculada = horaAssinaturaLocal(hora);
}

void Verifier::lerCarimbo(const SignedMessage& mensagem, int j, VerifierStatus& registro) const {
  const auto token = mensagem.unsignedAttribute(j, kCarimboOid);
  if (!token) return;
  // Any token marks the record as having a timestamp; the hash check against the signature value
  // runs only when the token's status is 1.
  auto carimbo = std::make_shared<CarimboTempo>(token->data(), token->size());
  registro.carimbo = carimbo;
  registro.temCarimbo = 1;
  if (carimbo->status() != 1) return;
  const auto assinatura = mensagem.signatureValue(j);
  if (!assinatura) return;
  carimbo->confereHash(*assinatura);
}

void Verifier::avaliarCertificado(const SignedMessage& mensagem, crypt::X509Ptr certificado, Origem origem,
                                  VerifierStatus& registro) {
  // paraCatalogo gets its own reference because `modelo` takes over the other one;
  // registrarNoCatalogo below uses it after `modelo` is built.
  crypt::X509Ptr paraCatalogo(certificado.get());
  X509_up_ref(certificado.get());
  Certificate modelo(std::move(certificado));
  // listaCrl_ is not cleared per signer, so each signer reaching this step appends the message's
  // lists again: with 2 lists and 3 such signers, crlCount is 6.
  for (const auto& der : mensagem.crls()) {
    try {
      listaCrl_.emplace_back(der.data(), der.size());
    } catch (...) {
      continue;  // a list the reader refuses is left out
    }
    modelo.setCRL(listaCrl_.back());
  }
  avaliarVeredictos(modelo, origem, registro);
  registro.hash = modelo.idCertificado();
  registrarNoCatalogo(registro.hash, paraCatalogo.get());
}

void Verifier::avaliarVeredictos(Certificate& modelo, Origem origem, VerifierStatus& registro) const {
  const CarimboTempo* carimbo = registro.carimbo.get();
  // A good timestamp moves the judgement to the moment it certifies.
  if (carimbo != nullptr) {
    // From a file only a timestamp with status 1 moves the date, using its UTC time. From memory
    // the computed date is used whatever the timestamp's status.
    if (origem == Origem::Arquivo && carimbo->status() == 1) {
      modelo.setDataVerifica(carimbo->dataUTC());
    } else if (origem == Origem::Memoria) {
      modelo.setDataVerifica(carimbo->dataCalculada());
    }
  }
  registro.statusCertificado = modelo.status();
  const std::int32_t cadeia = modelo.verificarCadeiaCertificacao();
  // A nonzero chain result is stored as it is, and the chain elements are not examined.
  if (cadeia != 0) {
    registro.statusCadeia = cadeia;
    return;
  }
  registro.statusCadeia = 0;
  for (const auto& elemento : modelo.cadeia()) {
    Certificate e(elemento.hash, Certificate::PorThumbprint);
    // Chain elements always use the timestamp's UTC time when a timestamp exists, whatever its
    // origin or status.
    if (carimbo != nullptr) e.setDataVerifica(carimbo->dataUTC());
    for (const auto& lista : listaCrl_) {
      // Each element gets the first stored list that setCRL accepts with 1.
      if (e.setCRL(lista) == 1) break;
    }
    const std::int32_t s = e.status();
    // Later elements overwrite earlier ones, so the last element with a mapped status decides:
    // -901 then -902 gives 1.
    if (s == -30026 || s == -705) {
      registro.statusCadeia = 64;
    } else if (s == -902 || s == -903) {
      registro.statusCadeia = 1;
    } else if (s == -901) {
      registro.statusCadeia = 4;
    }
  }
}

}  // namespace qz
