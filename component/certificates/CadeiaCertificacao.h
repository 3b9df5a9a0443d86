#pragma once
// The chain step of the certificate model: builds the certification chain of a certificate, keeps one
// record per element (thumbprint, trust info and error bits) and installs the chain's issuers in the
// current user's stores so that later thumbprint lookups find them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/crypt/OpenSslHandles.h"

namespace qz {

// One element of a certification chain.
struct CertificadosCadeia {
  std::string hash;              // SHA-1 thumbprint, 40 upper-case hex digits; empty when not computable
  std::uint32_t statusInfo = 0;  // trust info bits (8: self-signed)
  std::uint32_t statusErro = 0;  // trust error bits (0: no error)
};

// Result codes of the chain step.
namespace codigocadeia {
inline constexpr std::int32_t kMemoria = -1;           // a chain record could not be created
inline constexpr std::int32_t kSemCertificado = -202;  // no certificate
inline constexpr std::int32_t kFalhaMotor = -709;      // the chain engine failed
inline constexpr std::int32_t kDataInvalida = -30026;  // the verification date gives no valid instant
}  // namespace codigocadeia

// Builds the chain of `contexto` at the time of `dataVerifica` (a verification date text such as
// "25/12/2020 13:45:00", taken as UTC; empty = now) from the system stores, and fills `cadeia` in chain
// order (0 = the certificate, then its issuer, up to the last issuer found). `cadeia` is cleared first,
// also when the build fails. Returns the chain's trust error bits (0 = no error) or a negative code of
// codigocadeia.
//
// Each issuer (index above 0) is added to the current user's `ca` store when absent there; a self-signed
// issuer that the engine trusted goes to the user's `root` store instead. A self-signed issuer that is
// not trusted never reaches `root`: that would turn any self-signed certificate that ever reached the
// address book into a trusted root. It goes to `ca`, which confers no trust. Store failures are ignored.
std::int32_t construirCadeia(const X509* contexto, const std::string& dataVerifica,
                             std::vector<CertificadosCadeia>& cadeia);

// The element getters over the records of the last build; an index that is negative or not below the
// count finds nothing: info status -2, error status 64, hash the empty text.
std::int32_t statusInfoCadeia(const std::vector<CertificadosCadeia>& cadeia, std::int32_t posicao);
std::int32_t statusErroCadeia(const std::vector<CertificadosCadeia>& cadeia, std::int32_t posicao);
std::string hashCadeia(const std::vector<CertificadosCadeia>& cadeia, std::int32_t posicao);

}  // namespace qz
