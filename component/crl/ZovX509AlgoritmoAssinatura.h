#pragma once
// A signature algorithm: its dotted identifier and the short name the component gives it.
#include <string>

namespace qz {

class ZovX509AlgoritmoAssinatura {
 public:
  explicit ZovX509AlgoritmoAssinatura(std::string oid);
  virtual ~ZovX509AlgoritmoAssinatura() = default;
  ZovX509AlgoritmoAssinatura(const ZovX509AlgoritmoAssinatura&) = default;
  ZovX509AlgoritmoAssinatura& operator=(const ZovX509AlgoritmoAssinatura&) = default;

  const std::string& oid() const { return oid_; }
  // "RSA", "SHA1RSA", "RSARSA" for the three identifiers the component names; empty otherwise.
  const std::string& nome() const { return nome_; }

 private:
  std::string oid_;
  std::string nome_;
};

}  // namespace qz
