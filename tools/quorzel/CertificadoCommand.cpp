/*
 * Shows a certificate's fields by loading it into a component Certificado, either by thumbprint or
 * from a file's base64 text. Arguments are first validated into a Source and a CertificadoRequest.
 * Then the file is read and the object is created and loaded. readCertificadoFields applies the
 * request and reads the getters, and the result is printed as JSON or as a report. Once a
 * certificate is known to be loaded, the exit status comes from exitStatusOf; a failing component
 * method ends with kExitUnreachable.
 */
#include "tools/quorzel/CertificadoCommand.h"

#include <cctype>
#include <map>
#include <ostream>
#include <string_view>

#include "component/certificates/ICertificado.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "tools/quorzel/Arguments.h"
#include "tools/quorzel/CertificadoFields.h"
#include "tools/quorzel/CertificadoJson.h"
#include "tools/quorzel/CertificadoReport.h"
#include "tools/quorzel/CertificateFile.h"
#include "tools/quorzel/ComponentAccess.h"
#include "tools/quorzel/ExitStatus.h"
#include "tools/quorzel/StatusCodes.h"
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

// Help text printed after the synopsis; the status-1 cases it lists are the loaded test in
// runCertificadoCommand and the checks in exitStatusOf.
const std::string_view kCertificadoSummary =
    "mostra todos os campos de um certificado, achado nos repositórios pela impressão digital\n"
    "      (THUMBPRINT, 40 dígitos hexadecimais) ou lido de um arquivo DER, PEM ou base64\n"
    "      --data-verificacao TEXTO  avalia na data dada (dd/mm/aaaa ou dd/mm/aaaa hh:mm:ss), não agora\n"
    "      --cadeia                  monta e verifica a cadeia de certificação\n"
    "      --baixar-crl              baixa e instala a LCR do emissor (acessa a rede)\n"
    "      Status 1: nenhum certificado foi carregado; ou a verificação da validade não deu 1\n"
    "      (fora do prazo ou data que não pode ser comparada); ou o certificado está revogado\n"
    "      (verificarCRL -901); ou, com --cadeia, a cadeia não deu 0; ou, com --baixar-crl, o\n"
    "      download não deu 1.";

namespace {

using qz::com::Bstr;
using qz::com::ComPtr;

constexpr std::string_view kName = "certificado";
// A verificarValidade result taken to mean that no certificate was loaded; likewise, verificarCRL
// returning kRevogado counts as revoked.
constexpr std::int32_t kSemCertificado = -202;
constexpr std::int32_t kRevogado = -901;

// The thumbprint as typed, with blanks and colons between the digit pairs allowed; 40 hexadecimal
// digits or a usage error.
std::string thumbprintArgument(std::string_view typed) {
  std::string digits;
  for (const char ch : typed) {
    // Spaces and colons are dropped and digits are uppercased, so "0a:1b" becomes "0A1B", which
    // then fails the 40-digit test below.
    if (ch == ' ' || ch == ':') continue;
    if (!std::isxdigit(static_cast<unsigned char>(ch))) {
      throw UsageError("a impressão digital só pode ter dígitos hexadecimais: " + std::string(typed));
    }
    digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  }
  if (digits.size() != 40) {
    throw UsageError("a impressão digital (SHA-1) tem 40 dígitos hexadecimais, não " + std::to_string(digits.size()));
  }
  return digits;
}

// Only one member is filled. runCertificadoCommand tells the two loading paths apart by whether
// `file` is empty.
struct Source {
  std::string thumbprint;  // inicialize
  std::string file;        // InicializeCertBase64 with its contents
};

Source sourceFrom(const ParsedArguments& parsed) {
  const auto file = parsed.values.find("--arquivo");
  const bool hasFile = file != parsed.values.end();
  // The checks run in this order, so a second thumbprint is reported before a clash with
  // --arquivo. An empty --arquivo value is its own error rather than a missing source.
  if (parsed.positional.size() > 1) throw UsageError("indique uma única impressão digital");
  if (hasFile && !parsed.positional.empty()) throw UsageError("indique a impressão digital ou --arquivo, não ambos");
  if (hasFile) {
    if (file->second.empty()) throw UsageError("o nome do arquivo está vazio");
    return Source{{}, file->second};
  }
  if (parsed.positional.empty()) throw UsageError("falta a impressão digital (THUMBPRINT) ou --arquivo ARQ");
  return Source{thumbprintArgument(parsed.positional.front()), {}};
}

// The holder names of the chain elements, each looked up by thumbprint in a Certificado of its own;
// an element that cannot be looked up has no name.
std::map<std::string, std::string> chainNames(const CertificadoFields& fields) {
  std::map<std::string, std::string> names;
  // Seeding the map with the certificate's own thumbprint and holder lets its chain element be
  // named without a second object. Repeated hashes are looked up only once.
  names.emplace(fields.text("getIdCertificado"), fields.text("getAssuntoCN"));
  for (const ChainElement& element : fields.chain) {
    if (element.hash.empty() || names.count(element.hash) != 0) continue;
    ComPtr<ICertificado> other;
    // When no further Certificado can be created, all remaining lookups stop. A failed inicialize
    // or name read leaves only that element unnamed.
    if (createComponentObject(qz::ids::CLSID_Certificado, other); !other) break;
    const Bstr hash = Bstr::fromUtf8(element.hash);
    Bstr name;
    if (FAILED(other->inicialize(hash.get())) || FAILED(other->getAssuntoCN(name.out()))) continue;
    names.emplace(element.hash, name.utf8());
  }
  return names;
}

int exitStatusOf(const CertificadoFields& f, const CertificadoRequest& request) {
  // Any failed check gives kExitNegative. Validity must be exactly 1 and revocation must not be
  // kRevogado. The chain (which must give 0) and the download (which must give 1) are judged only
  // when requested.
  if (f.number("verificarValidade") != 1 || f.number("verificarCRL") == kRevogado) return kExitNegative;
  if (request.buildChain && f.number("verificarCadeiaCertificacao") != 0) return kExitNegative;
  if (request.downloadCrl && f.number("baixarCRL") != 1) return kExitNegative;
  return kExitOk;
}

}  // namespace

int runCertificadoCommand(std::span<const std::string> args, CommandContext& context) {
  const ParsedArguments parsed =
      parseArguments(args, {.flags = {"--json", "--cadeia", "--baixar-crl"},
                            .valueOptions = {"--arquivo", "--data-verificacao"}});
  if (parsed.help) {
    context.out << subcommandUsage(*findSubcommand(kName));
    return kExitOk;
  }
  const Source source = sourceFrom(parsed);
  const bool asJson = parsed.has("--json");
  CertificadoRequest request;
  request.downloadCrl = parsed.has("--baixar-crl");
  request.buildChain = parsed.has("--cadeia");
  if (const auto date = parsed.values.find("--data-verificacao"); date != parsed.values.end()) {
    request.verificationDate = date->second;
  }

  // readCertificateFile hands back base64 text for InicializeCertBase64. Alternatively it returns
  // a non-empty error, which ends the command before the component is created.
  std::string base64;
  if (!source.file.empty()) {
    const CertificateFileText text = readCertificateFile(source.file);
    if (!text.error.empty()) {
      context.err << "quorzel certificado: " << printableText(source.file) << ": " << text.error << ".\n";
      return kExitNegative;
    }
    base64 = text.base64;
  }

  ComPtr<ICertificado> certificado;
  if (const auto attempt = createComponentObject(qz::ids::CLSID_Certificado, certificado); !certificado) {
    context.err << "quorzel certificado: " << attempt.failureText("Certificado") << '\n';
    return kExitUnreachable;
  }

  try {
    if (source.file.empty()) {
      const Bstr thumbprint = Bstr::fromUtf8(source.thumbprint);
      if (const HRESULT h = certificado->inicialize(thumbprint.get()); FAILED(h)) {
        throw CertificadoMethodFailure{"inicialize", h};
      }
    } else {
      const Bstr encoded = Bstr::fromUtf8(base64);
      if (const HRESULT h = certificado->InicializeCertBase64(encoded.get()); FAILED(h)) {
        throw CertificadoMethodFailure{"InicializeCertBase64", h};
      }
    }
    const CertificadoFields fields = readCertificadoFields(*certificado.get(), request);

    // A certificate counts as loaded only with a non-empty thumbprint and a validity result other
    // than kSemCertificado. With --json the object is printed even when this fails, and the error
    // then goes to the error stream.
    const bool loaded = !fields.text("getIdCertificado").empty() && fields.number("verificarValidade") != kSemCertificado;
    if (asJson) context.out << certificadoJson(fields, request.buildChain);
    if (!loaded) {
      context.err << "quorzel certificado: "
                  << (source.file.empty()
                          ? "nenhum repositório tem o certificado de impressão digital " + source.thumbprint
                          : printableText(source.file) + ": o arquivo não contém um certificado que possa ser lido")
                  << " (" << statusWithMeaning(kSemCertificado) << ").\n";
      return kExitNegative;
    }
    // The report gets holder names for the chain elements only with --cadeia, since chainNames
    // creates one more Certificado per element.
    if (!asJson) context.out << certificadoReport(fields, request, request.buildChain ? chainNames(fields) : std::map<std::string, std::string>{});
    return exitStatusOf(fields, request);
  } catch (const CertificadoMethodFailure& failure) {
    context.err << "quorzel certificado: o componente falhou no método " << failure.method << " ("
                << hresultText(failure.result) << ").\n";
    return kExitUnreachable;
  }
}

}  // namespace qz::cli
