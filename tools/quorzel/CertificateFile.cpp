/*
 * Turns a certificate file into one line of base64 of its DER. readCertificateFile checks the
 * path, reads at most one byte past the size limit and passes the bytes to
 * certificateBase64FromContents. That function tries a PEM block first, then raw DER, then bare
 * base64. Each refusal comes back as a CertificateFileText with empty base64 and a Portuguese
 * reason.
 */
#include "tools/quorzel/CertificateFile.h"

#include <fstream>
#include <optional>
#include <system_error>

#include "tools/quorzel/Base64Text.h"

namespace qz::cli {
namespace {

constexpr std::string_view kPemBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kPemEnd = "-----END CERTIFICATE-----";
constexpr char kSequenceTag = 0x30;

CertificateFileText refused(std::string error) { return CertificateFileText{{}, std::move(error)}; }

// The DER the text decodes to, when it decodes and looks like a DER structure.
CertificateFileText fromBase64(std::string_view text, std::string_view what) {
  const std::optional<std::string> der = base64Decode(text);
  if (!der) return refused(std::string(what) + " não é base64 válido");
  // Decoded text that is empty or does not begin with the SEQUENCE tag is refused, so ordinary
  // text that happens to be valid base64 is not taken for a certificate.
  if (der->empty() || der->front() != kSequenceTag) {
    return refused(std::string(what) + " não contém um certificado em DER");
  }
  // Re-encoding gives the single line the struct promises instead of the layout the input had.
  return CertificateFileText{base64Encode(*der), {}};
}

}  // namespace

CertificateFileText certificateBase64FromContents(std::string_view contents) {
  if (contents.empty()) return refused("o arquivo está vazio");
  // Only the first BEGIN marker counts, and its END marker is searched for from the body start, so
  // an END placed earlier in the file is ignored.
  if (const std::size_t begin = contents.find(kPemBegin); begin != std::string_view::npos) {
    const std::size_t body = begin + kPemBegin.size();
    const std::size_t end = contents.find(kPemEnd, body);
    if (end == std::string_view::npos) return refused("o bloco PEM do certificado não termina");
    return fromBase64(contents.substr(body, end - body), "o bloco PEM do certificado");
  }
  // The empty check above is what makes front() safe to read here.
  if (contents.front() == kSequenceTag) return CertificateFileText{base64Encode(contents), {}};
  return fromBase64(contents, "o arquivo");
}

CertificateFileText readCertificateFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto state = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(state)) return refused("o arquivo não existe");
  if (!std::filesystem::is_regular_file(state)) return refused("não é um arquivo comum");

  std::ifstream in(file, std::ios::binary);
  if (!in) return refused("o arquivo não pode ser lido");
  // One byte more than allowed tells an oversized file without trusting its reported size.
  std::string contents(kMaxCertificateFileSize + 1, '\0');
  in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
  if (in.bad()) return refused("o arquivo não pode ser lido");
  // gcount gives the bytes actually read: a 1 MiB file fills 1048576 bytes and passes, while a
  // longer one fills all 1048577 and is refused below.
  contents.resize(static_cast<std::size_t>(in.gcount()));
  if (contents.size() > kMaxCertificateFileSize) return refused("o arquivo passa de 1 MiB");
  return certificateBase64FromContents(contents);
}

}  // namespace qz::cli
