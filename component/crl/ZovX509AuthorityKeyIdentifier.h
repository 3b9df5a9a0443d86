#pragma once
// The authority key identifier extension (2.5.29.35) of a certificate or a revocation list, with
// its key identifier as text.
#include "component/crl/ZovX509Extensao.h"

namespace qz {

class ZovX509AuthorityKeyIdentifier final : public ZovX509Extensao {
 public:
  ZovX509AuthorityKeyIdentifier(std::string oid, bool critica, std::vector<std::uint8_t> valor);
  ZovX509AuthorityKeyIdentifier(const ZovX509AuthorityKeyIdentifier&) = default;
  // Two upper-case hex digits per byte of the key identifier; empty when the extension or its key
  // identifier does not decode.
  const std::string& identificador() const { return identificador_; }
  std::unique_ptr<ZovX509Extensao> clone() const override {
    return std::make_unique<ZovX509AuthorityKeyIdentifier>(*this);
  }

 private:
  std::string identificador_;
};

}  // namespace qz
