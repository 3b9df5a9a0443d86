#pragma once
// A certificate file as the user hands it to quorzel: DER, PEM ("-----BEGIN CERTIFICATE-----") or
// bare base64 text, turned into the base64 text of the DER that the component loads.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qz::cli {

// Files larger than this are refused unread: no certificate comes near it.
inline constexpr std::size_t kMaxCertificateFileSize = 1024 * 1024;

struct CertificateFileText {
  std::string base64;  // one line of base64 of the DER; empty when the file was refused
  std::string error;   // why it was refused, a Portuguese sentence without final period
};

// The certificate in `contents`: DER (a file starting with a SEQUENCE), PEM (the first
// "-----BEGIN CERTIFICATE-----" block) or bare base64 text of a DER certificate.
CertificateFileText certificateBase64FromContents(std::string_view contents);

// Reads `file` (at most kMaxCertificateFileSize bytes) and hands it to certificateBase64FromContents.
CertificateFileText readCertificateFile(const std::filesystem::path& file);

}  // namespace qz::cli
