/*
 * Signs files and texts with a certificate found by its hash. The signing instant comes from the
 * clock or from one pending setDataHora value. The attributes are encoded, the chain and lists are
 * optionally gathered, OpenSSL makes the SignedData without certificates, and SignedDataSplice
 * adds them. File signatures are written atomically, either beside the file or at a chosen path,
 * and every signature is also kept as hex or Base64 text according to setFormatoDadosMemoria.
 */
#include "component/signing/Signer.h"

#include <filesystem>
#include <system_error>

#include "component/frame/Base64.h"
#include "component/frame/HexText.h"
#include "component/signing/ChainGathering.h"
#include "component/signing/DerOf.h"
#include "component/signing/CmsSigning.h"
#include "component/signing/OutputNaming.h"
#include "component/signing/SignedAttributes.h"
#include "component/signing/SignedDataSplice.h"
#include "component/signing/SignerCertificate.h"
#include "component/signing/SignerCodes.h"
#include "platform/store/AtomicFile.h"
#include "platform/text/CodePage.h"

#include <ctime>

namespace qz {

using namespace codigoassinatura;

namespace {

// Seconds from 1 January 1601 to 1 January 1970, and 100-nanosecond intervals per second.
constexpr std::int64_t kSegundos1601a1970 = 11644473600;
// dataHoraAssinatura_ is kept in these units, counted from 1601.
constexpr std::int64_t kIntervalosPorSegundo = 10000000;
// The most entries a first signature gathers from the chain, of certificates and of lists each.
constexpr std::size_t kMaxCadeia = 10;
// The largest file signed: the message is made in memory.
constexpr std::uint64_t kMaxArquivo = std::uint64_t{1} << 31;

// Days from 1 January 1970 to the civil date (proleptic Gregorian).
std::int64_t diasDesde1970(std::int64_t ano, std::int64_t mes, std::int64_t dia) {
  // Counts years from March so the leap day falls last. For example, 1970-01-01 becomes year 1969,
  // era 4, year of era 369, day of year 306 and day of era 135080, and 4*146097+135080-719468
  // gives 0.
  ano -= mes <= 2 ? 1 : 0;
  const std::int64_t era = (ano >= 0 ? ano : ano - 399) / 400;
  const std::int64_t anoDaEra = ano - era * 400;
  const std::int64_t diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
  const std::int64_t diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
  return era * 146097 + diaDaEra - 719468;
}

int diasNoMes(int ano, int mes) {
  static constexpr int kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // For example, 2000 and 2048 are leap years.
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return mes == 2 && bissexto ? 29 : kDias[mes - 1];
}

}  // namespace

std::int32_t Signer::setDataHora(std::int32_t dia, std::int32_t mes, std::int32_t ano, std::int32_t hora,
                                 std::int32_t minutos, std::int32_t segundos, std::int32_t milisegundos) {
  // The accepted years match the 1950-2049 range that codificarAtributos can encode as UTCTime.
  if (ano < 1950 || ano > 2049) return kDataInvalida;
  if (mes < 1 || mes > 12 || dia < 1 || dia > diasNoMes(ano, mes) || hora < 0 || hora > 23 || minutos < 0 ||
      minutos > 59 || segundos < 0 || segundos > 59 || milisegundos < 0 || milisegundos > 999) {
    return kDataInvalida;
  }
  const std::int64_t unix = diasDesde1970(ano, mes, dia) * 86400 + hora * 3600 + minutos * 60 + segundos;
  // For example, 1970-01-01 00:00:00.500 gives (0 + 11644473600) * 10000000 + 5000000.
  // instanteAssinatura later divides by 10000000, dropping the 500 ms, and returns 0.
  dataHoraAssinatura_ = (unix + kSegundos1601a1970) * kIntervalosPorSegundo + std::int64_t{milisegundos} * 10000;
  // 0 marks the stored time as pending for the next signature.
  usarRelogio_ = 0;
  return kSucesso;
}

std::int32_t Signer::setFormatoDadosMemoria(std::int32_t formato) {
  if (formato != 0 && formato != 1) return kFormatoInvalido;
  formatoMemoria_ = formato;
  return kSucesso;
}

std::optional<std::int64_t> Signer::dataHoraPendente() const {
  if (usarRelogio_ != 0) return std::nullopt;
  return dataHoraAssinatura_;
}

std::int64_t Signer::instanteAssinatura() {
  // With no pending time, the current clock in whole seconds is used.
  if (usarRelogio_ != 0) return static_cast<std::int64_t>(std::time(nullptr));
  usarRelogio_ = 1;  // a time set by setDataHora serves exactly one signature
  return dataHoraAssinatura_ / kIntervalosPorSegundo - kSegundos1601a1970;
}

void Signer::registrarTexto(std::span<const std::uint8_t> mensagem) {
  // Format 1 gives Base64, and format 0 gives hexadecimal text.
  assinaturaTexto_ = formatoMemoria_ == 1 ? base64Encode(mensagem) : hexText(mensagem);
}

std::int32_t Signer::lerArquivo(const std::string& ansiPath, std::vector<std::uint8_t>& bytes) {
  if (ansiPath.empty()) return kArquivoIlegivel;
  const std::filesystem::path path(text::ansiToUtf8(ansiPath));
  std::error_code ec;
  const auto estado = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(estado)) return kArquivoIlegivel;
  if (!std::filesystem::is_regular_file(estado)) return kArquivoIlegivel;
  auto lidos = store::readWholeFile(path, kMaxArquivo);
  if (!lidos) {
    // A failed read is told apart by size: a file larger than 2 GiB gives kMemoria, and anything
    // else gives kArquivoIlegivel.
    const auto tamanho = std::filesystem::file_size(path, ec);
    return !ec && tamanho > kMaxArquivo ? kMemoria : kArquivoIlegivel;
  }
  if (lidos->empty()) return kArquivoVazio;
  bytes = std::move(*lidos);
  return kSucesso;
}

std::int32_t Signer::gravarArquivo(const std::string& ansiPath, std::span<const std::uint8_t> bytes) {
  if (ansiPath.empty()) return kFalhaGravacao;
  const std::filesystem::path path(text::ansiToUtf8(ansiPath));
  return store::writeFileAtomically(path, bytes, 0644) ? kSucesso : kFalhaGravacao;
}

std::int32_t Signer::assinar(const SignerCertificate& signatario, std::span<const std::uint8_t> conteudo,
                             const std::optional<std::string>& nomeDocumento, const std::string& descricao,
                             bool destacada, bool adicionarCrl, std::vector<std::uint8_t>& mensagem) {
  AtributosCodificados atributos;
  // The instant is taken first, so a pending setDataHora value is spent by this call even when a
  // later step fails.
  if (const auto r = codificarAtributos(nomeDocumento, instanteAssinatura(), descricao, atributos); r != kSucesso) {
    return r;
  }
  CadeiaColhida cadeia;
  if (adicionarCrl) {
    // A failure to build the chain ends the signature with the code from the gathering step.
    if (const auto r = colherCadeia(signatario.certificate.get(), kMaxCadeia, cadeia); r != kSucesso) return r;
  }
  const crypt::EvpPkeyPtr chave = signatario.privateKey();
  std::vector<std::uint8_t> der;
  const PedidoAssinaturaCms pedido{.conteudo = conteudo,
                                   .destacada = destacada,
                                   .certificado = signatario.certificate.get(),
                                   .chave = chave.get(),
                                   .atributos = &atributos,
                                   .tipoConteudo = nullptr};
  if (const auto r = assinarCms(pedido, der); r != kSucesso) return r;

  // The certificates and lists go in the order gathered: the signer's first, the root last.
  auto mensagemAberta = SignedDataSplice::open(der);
  if (!mensagemAberta) return kFalhaMensagem;
  if (adicionarCrl) {
    for (const auto& c : cadeia.certificados) {
      if (!mensagemAberta->appendCertificate(derDe(c.get()))) return kFalhaMensagem;
    }
    for (const auto& l : cadeia.listas) {
      if (!mensagemAberta->appendCrl(derDe(l.get()))) return kFalhaMensagem;
    }
  } else if (!mensagemAberta->appendCertificate(derDe(signatario.certificate.get()))) {
    return kFalhaMensagem;
  }
  mensagem = mensagemAberta->encode();
  // Every successful signature, whether of a file or a text, replaces the stored text form.
  registrarTexto(mensagem);
  return kSucesso;
}

std::int32_t Signer::assineArquivo(const std::string& arq, const std::string& caminho, const std::string& descricao,
                                   const std::string& hashCert, bool destacada, bool adicionarCrl) {
  // The certificate hash is checked before the file name, so when both are empty the code is
  // kCertificadoNaoEncontrado.
  if (hashCert.empty()) return kCertificadoNaoEncontrado;
  if (arq.empty()) return kArquivoIlegivel;
  SignerCertificate signatario;
  if (const auto r = findSignerCertificate(hashCert, signatario); r != kSucesso) return r;
  // A certificate without a private key stops here, before the file is read.
  if (!signatario.hasPrivateKey()) return kSemChavePrivada;
  std::vector<std::uint8_t> conteudo;
  if (const auto r = lerArquivo(arq, conteudo); r != kSucesso) return r;
  std::vector<std::uint8_t> mensagem;
  if (const auto r = assinar(signatario, conteudo, nomeacao::nomeDocumento(arq), descricao, destacada, adicionarCrl,
                             mensagem);
      r != kSucesso) {
    return r;
  }
  // Detached signatures get .p7d and others get .p7s. For example, "C:\docs\a.pdf" with no caminho
  // is written to "C:\docs\a.pdf.p7s".
  return gravarArquivo(nomeacao::caminhoSaida(arq, caminho, destacada ? ".p7d" : ".p7s"), mensagem);
}

std::int32_t Signer::assineMem(const std::string& mem, const std::string& descricao, const std::string& hashCert,
                               bool destacada, bool adicionarCrl) {
  if (hashCert.empty()) return kCertificadoNaoEncontrado;
  if (mem.empty()) return kTextoVazio;
  SignerCertificate signatario;
  if (const auto r = findSignerCertificate(hashCert, signatario); r != kSucesso) return r;
  if (!signatario.hasPrivateKey()) return kSemChavePrivada;
  // The text's bytes are signed as they are, with no conversion.
  const std::span<const std::uint8_t> conteudo(reinterpret_cast<const std::uint8_t*>(mem.data()), mem.size());
  std::vector<std::uint8_t> mensagem;
  // No document name is carried, and the message is returned only through the stored text form.
  return assinar(signatario, conteudo, std::nullopt, descricao, destacada, adicionarCrl, mensagem);
}

}  // namespace qz
