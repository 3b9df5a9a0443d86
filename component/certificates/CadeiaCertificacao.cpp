#include "component/certificates/CadeiaCertificacao.h"

#include <ctime>
#include <new>
#include <optional>

#include "platform/crypt/ChainEngine.h"
#include "platform/store/CertStore.h"
#include "platform/time/CalendarFields.h"
#include "platform/time/DateTextParser.h"

namespace qz {

namespace {

constexpr std::int32_t kSemElementoInfo = -2;
constexpr std::int32_t kSemElementoErro = 64;

// The chain time: the date text taken as UTC, or now when it is empty.
std::optional<std::time_t> instanteDaCadeia(const std::string& dataVerifica) {
  if (dataVerifica.empty()) return std::time(nullptr);
  const auto campos = timefmt::parseDateTimeText(dataVerifica);
  if (!campos) return std::nullopt;
  return timefmt::utcFieldsToTime(*campos);
}

// Adds the issuer to the user's store when that store does not hold it yet; failures are ignored.
void instalarEmissor(const crypt::ChainElement& elemento) {
  const bool raizConfiavel = elemento.trustedRoot && (elemento.infoStatus & crypt::chaininfo::kSelfSigned) != 0;
  auto destino = store::CertStore::open(store::StoreLocation::CurrentUser, raizConfiavel ? "root" : "ca");
  if (!destino) return;
  destino->addCertificate(elemento.certificate.get(), store::AddDisposition::UseExisting);
}

const CertificadosCadeia* elemento(const std::vector<CertificadosCadeia>& cadeia, std::int32_t posicao) {
  if (posicao < 0 || static_cast<std::size_t>(posicao) >= cadeia.size()) return nullptr;
  return &cadeia[static_cast<std::size_t>(posicao)];
}

}  // namespace

std::int32_t construirCadeia(const X509* contexto, const std::string& dataVerifica,
                             std::vector<CertificadosCadeia>& cadeia) {
  cadeia.clear();
  if (contexto == nullptr) return codigocadeia::kSemCertificado;
  const auto instante = instanteDaCadeia(dataVerifica);
  if (!instante) return codigocadeia::kDataInvalida;

  std::optional<crypt::ChainResult> resultado;
  try {
    resultado = crypt::ChainEngine::fromSystemStores().build(contexto, *instante);
  } catch (const std::bad_alloc&) {
    return codigocadeia::kFalhaMotor;
  }
  if (!resultado) return codigocadeia::kFalhaMotor;

  try {
    cadeia.reserve(resultado->elements.size());
    for (const auto& e : resultado->elements) cadeia.push_back({e.thumbprint, e.infoStatus, e.errorStatus});
  } catch (const std::bad_alloc&) {
    cadeia.clear();
    return codigocadeia::kMemoria;
  }

  for (std::size_t i = 1; i < resultado->elements.size(); ++i) {
    try {
      instalarEmissor(resultado->elements[i]);
    } catch (...) {
      // Installing an issuer is a convenience for later lookups; the chain's verdict stands without it.
    }
  }
  // Every bit the engine reports lies below 0x80000000, so the value is never negative.
  return static_cast<std::int32_t>(resultado->errorStatus & 0x7FFFFFFFu);
}

std::int32_t statusInfoCadeia(const std::vector<CertificadosCadeia>& cadeia, std::int32_t posicao) {
  const auto* e = elemento(cadeia, posicao);
  return e != nullptr ? static_cast<std::int32_t>(e->statusInfo) : kSemElementoInfo;
}

std::int32_t statusErroCadeia(const std::vector<CertificadosCadeia>& cadeia, std::int32_t posicao) {
  const auto* e = elemento(cadeia, posicao);
  return e != nullptr ? static_cast<std::int32_t>(e->statusErro) : kSemElementoErro;
}

std::string hashCadeia(const std::vector<CertificadosCadeia>& cadeia, std::int32_t posicao) {
  const auto* e = elemento(cadeia, posicao);
  return e != nullptr ? e->hash : std::string{};
}

}  // namespace qz
