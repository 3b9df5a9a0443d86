#pragma once
// The errors the revocation-list reader raises while building a record; callers turn them into codes.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qz {

class ZovX509CRLCreateException {
 public:
  explicit ZovX509CRLCreateException(std::uint32_t codigoErro) : codigoErro_(codigoErro) {}
  const char* what() const noexcept { return "Erro ao criar objeto CRL"; }
  std::uint32_t codigoErro() const noexcept { return codigoErro_; }

 private:
  std::uint32_t codigoErro_;
};

class ZovX509FileTimeToSystemTimeException : public std::exception {
 public:
  const char* what() const noexcept override { return "Erro ao converter filetime para systemtime"; }
};

// Raised by decodePemText for a text with "BEGIN" that lacks one of the two X509 CRL markers.
class ZovX509PemHeaderException : public std::runtime_error {
 public:
  ZovX509PemHeaderException() : std::runtime_error("Erro ao extraindo cabeçalho da lcr") {}
};

}  // namespace qz
