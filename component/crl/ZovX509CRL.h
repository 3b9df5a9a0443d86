#pragma once
// The component's record of one X.509 revocation list: the decoded list plus the fields the
// automation interface reads, ready to return.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "component/crl/DataHoraUtc.h"
#include "component/crl/ZovX509AlgoritmoAssinatura.h"
#include "component/crl/ZovX509CRLExceptions.h"
#include "component/crl/ZovX509Extensao.h"
#include "platform/crypt/OpenSslHandles.h"

namespace qz {

class ZovX509CRL {
 public:
  // The issuer name, split: the last value of each component, the summary and the full text form.
  struct Emissor {
    std::string cn, ou, o, l, s, c, e;
    std::string texto;
    std::string textoCompleto;
  };

  // An empty record (no list).
  ZovX509CRL() = default;
  // From DER bytes; none gives an empty record. Raises ZovX509CRLCreateException when the bytes do
  // not decode as a revocation list, ZovX509FileTimeToSystemTimeException when a date cannot be read.
  ZovX509CRL(const std::uint8_t* der, std::size_t length);
  // From a decoded list (decoded afresh from its own encoding); null gives an empty record.
  explicit ZovX509CRL(const X509_CRL* contexto);
  // From a file: DER, PEM with the X509 CRL markers, or bare base64 text. A file that cannot be read
  // or is empty gives an empty record. `path` is a Windows-1252 text.
  static ZovX509CRL fromFile(const std::string& path);

  ZovX509CRL(const ZovX509CRL& other);
  ZovX509CRL& operator=(const ZovX509CRL& other);
  ZovX509CRL(ZovX509CRL&&) noexcept = default;
  ZovX509CRL& operator=(ZovX509CRL&&) noexcept = default;
  ~ZovX509CRL() = default;

  bool temLista() const { return contexto_ != nullptr; }
  // The decoded list; null for an empty record. The record keeps ownership.
  X509_CRL* contexto() const { return contexto_.get(); }

  std::string dataInicioTexto() const;
  std::string dataTerminoTexto() const;
  const std::optional<DataHoraUtc>& dataInicio() const { return dataInicio_; }
  const std::optional<DataHoraUtc>& dataTermino() const { return dataTermino_; }
  std::string algoritmoNome() const;
  const std::optional<ZovX509AlgoritmoAssinatura>& algoritmo() const { return algoritmo_; }
  // 0 for a version 1 list, 1 for version 2; no value for an empty record.
  std::optional<long> versao() const;
  const std::optional<Emissor>& emissor() const { return emissor_; }
  // The CRL number; no value when the list has none or it does not fit 32 bits.
  std::optional<std::int32_t> numero() const;
  const std::vector<std::unique_ptr<ZovX509Extensao>>& extensoes() const { return extensoes_; }
  // The list's DER bytes as decoded.
  std::vector<std::uint8_t> bytesCodificados() const;

 private:
  void decodificar(const std::uint8_t* der, std::size_t length);
  void completar();
  void lerAlgoritmo();
  void lerEmissor();
  void lerDatas();
  void lerExtensoes();

  crypt::X509CrlPtr contexto_;
  std::optional<DataHoraUtc> dataInicio_;
  std::optional<DataHoraUtc> dataTermino_;
  std::optional<ZovX509AlgoritmoAssinatura> algoritmo_;
  std::optional<Emissor> emissor_;
  std::vector<std::unique_ptr<ZovX509Extensao>> extensoes_;
  const ZovX509CrlNumber* numero_ = nullptr;  // points into extensoes_
};

}  // namespace qz
