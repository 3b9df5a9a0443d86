#pragma once
// One extension of a revocation list as the record keeps it: identifier, critical flag and a copy of
// the value bytes. The CRL number adds its decoded value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz {

class ZovX509Extensao {
 public:
  ZovX509Extensao(std::string oid, bool critica, std::vector<std::uint8_t> valor)
      : oid_(std::move(oid)), critica_(critica), valor_(std::move(valor)) {}
  virtual ~ZovX509Extensao() = default;

  const std::string& oid() const { return oid_; }
  bool critica() const { return critica_; }
  const std::vector<std::uint8_t>& valor() const { return valor_; }
  ZovX509Extensao(const ZovX509Extensao&) = default;
  ZovX509Extensao& operator=(const ZovX509Extensao&) = delete;
  virtual std::unique_ptr<ZovX509Extensao> clone() const { return std::make_unique<ZovX509Extensao>(*this); }

 private:
  std::string oid_;
  bool critica_;
  std::vector<std::uint8_t> valor_;
};

// The CRL number (2.5.29.20). `numero` has no value when the INTEGER does not decode or does not fit
// a signed 32-bit integer.
class ZovX509CrlNumber final : public ZovX509Extensao {
 public:
  ZovX509CrlNumber(std::string oid, bool critica, std::vector<std::uint8_t> valor);
  std::optional<std::int32_t> numero() const { return numero_; }
  std::unique_ptr<ZovX509Extensao> clone() const override { return std::make_unique<ZovX509CrlNumber>(*this); }
  ZovX509CrlNumber(const ZovX509CrlNumber&) = default;

 private:
  std::optional<std::int32_t> numero_;
};

}  // namespace qz
