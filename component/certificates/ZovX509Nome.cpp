/*
 * Fills a ZovX509Nome from a decoded or DER-encoded name. The name is rendered as text in the form
 * the subclass picks, split into component and value pairs by the splitter for that form, and each
 * pair is appended both to its component's list and to the summary text. Lookups read those lists
 * by component index.
 */
#include "component/certificates/ZovX509Nome.h"

#include <optional>

namespace qz {

const std::vector<std::string>& ZovX509Nome::valores(NameComponent component) const {
  return valores_[static_cast<std::size_t>(component)];
}

std::string ZovX509Nome::getValor(NameComponent component, std::int32_t indice) const {
  const auto& list = valores(component);
  // A negative index converts to a large unsigned number, so it fails the bound like any index
  // past the end.
  const auto i = static_cast<std::uint32_t>(indice);
  if (i >= list.size()) return {};
  return list[i];
}

std::int32_t ZovX509Nome::getCountOU() const { return static_cast<std::int32_t>(valores(NameComponent::OU).size()); }

void ZovX509Nome::carregar(const X509_NAME* name, crypt::NameForm form) {
  const std::optional<std::string> text = crypt::nameToText(name, form);
  if (!text) return;
  // ShortKeys text is split as a subject's, any other form as an issuer's.
  const auto pairs = form == crypt::NameForm::ShortKeys ? splitSubjectText(*text) : splitIssuerText(*text);
  for (const auto& pair : pairs) {
    // For example, the pair (CN, "X") appends "X" to the CN list and the CN tag followed by "X\n"
    // to texto_.
    valores_[static_cast<std::size_t>(pair.component)].push_back(pair.value);
    texto_ += componentTag(pair.component);
    texto_ += pair.value;
    texto_ += '\n';
  }
}

void ZovX509Nome::carregar(const std::uint8_t* der, std::size_t length, crypt::NameForm form) {
  const crypt::X509NamePtr name = crypt::decodeName(der, length);
  // Bytes that do not decode leave the object empty.
  if (name) carregar(name.get(), form);
}

}  // namespace qz
