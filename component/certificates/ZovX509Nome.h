#pragma once
// The seven components of an X.500 name (CN, OU, O, L, S, C, E) with a summary text: what
// ZovX509Assunto (a subject) and ZovX509Emissor (an issuer) share.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "component/certificates/NameSplitter.h"
#include "platform/crypt/NameText.h"

namespace qz {

class ZovX509Nome {
 public:
  virtual ~ZovX509Nome() = default;

  // One line per recognised component, in order of appearance: tag + value + "\n".
  const std::string& getTexto() const { return texto_; }

  // The index-th value of a component, or the empty text when the index is not below the number of
  // values. The index is compared as an unsigned number, so a negative index gives the empty text.
  std::string getValor(NameComponent component, std::int32_t indice) const;
  std::string getCN(std::int32_t indice) const { return getValor(NameComponent::CN, indice); }
  std::string getOU(std::int32_t indice) const { return getValor(NameComponent::OU, indice); }
  std::string getO(std::int32_t indice) const { return getValor(NameComponent::O, indice); }
  std::string getL(std::int32_t indice) const { return getValor(NameComponent::L, indice); }
  std::string getS(std::int32_t indice) const { return getValor(NameComponent::S, indice); }
  std::string getC(std::int32_t indice) const { return getValor(NameComponent::C, indice); }
  std::string getE(std::int32_t indice) const { return getValor(NameComponent::E, indice); }

  // Number of OU values.
  std::int32_t getCountOU() const;

  // Every value of a component, in order of appearance.
  const std::vector<std::string>& valores(NameComponent component) const;

 protected:
  ZovX509Nome() = default;
  ZovX509Nome(const ZovX509Nome&) = default;
  ZovX509Nome& operator=(const ZovX509Nome&) = default;

  // Renders `name` in `form` and keeps what the split finds. A name that cannot be rendered leaves
  // everything empty.
  void carregar(const X509_NAME* name, crypt::NameForm form);
  void carregar(const std::uint8_t* der, std::size_t length, crypt::NameForm form);

 private:
  std::string texto_;
  // The values of CN, OU, O, L, S, C and E, indexed by NameComponent.
  std::array<std::vector<std::string>, 7> valores_;
};

}  // namespace qz
