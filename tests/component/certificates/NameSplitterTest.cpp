#include "component/certificates/NameSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz {
namespace {

using Pairs = std::vector<NameComponentValue>;
constexpr auto CN = NameComponent::CN;
constexpr auto OU = NameComponent::OU;
constexpr auto O = NameComponent::O;
constexpr auto L = NameComponent::L;
constexpr auto S = NameComponent::S;
constexpr auto C = NameComponent::C;
constexpr auto E = NameComponent::E;

struct Case {
  const char* name;
  std::string text;
  Pairs expected;
};

TEST(NameSplitter, SubjectForm) {
  const Case cases[] = {
      {"ICP-Brasil subject",
       "C=BR, O=ICP-Brasil, OU=Secretaria, OU=RFB e-CPF A3, CN=DOD IVUZE",
       {{C, "BR"}, {O, "ICP-Brasil"}, {OU, "Secretaria"}, {OU, "RFB e-CPF A3"}, {CN, "DOD IVUZE"}}},
      {"all seven", "CN=n, OU=u, O=o, L=l, S=s, C=BR, E=a@b.br",
       {{CN, "n"}, {OU, "u"}, {O, "o"}, {L, "l"}, {S, "s"}, {C, "BR"}, {E, "a@b.br"}}},
      {"multi-valued RDN: the plus stays in the value and X has no value", "CN=Vaz + OU=X", {{CN, "Vaz + OU"}}},
      {"quoted comma shifts the pairs", "C=BR, O=\"Alfa, Beta\", CN=Fulano", {{C, "BR"}, {O, "\"Alfa"}}},
      {"lower-case key matches nothing", "ou=X, OU=Y", {{OU, "Y"}}},
      {"other types add nothing and keep the pairing", "SERIALNUMBER=123, T=Dr, OID.1.2.3=x, CN=Fulano",
       {{CN, "Fulano"}}},
      {"keys are trimmed, values are not", " \tCN = Fulano , O= X", {{CN, " Fulano "}, {O, " X"}}},
      {"dotted keys are not subject keys", "2.5.4.3=Fulano", {}},
      {"repeated delimiters produce no empty token", "CN==X,,O=Y", {{CN, "X"}, {O, "Y"}}},
      {"key without value ends the split", "CN", {}},
      {"key and equals sign only", "CN=", {}},
      {"empty text", "", {}},
      {"delimiters only", ",=,=", {}},
      {"NUL is an ordinary character", std::string("CN=a\0b, O=c", 11), {{CN, std::string("a\0b", 3)}, {O, "c"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(splitSubjectText(c.text), c.expected);
  }
}

TEST(NameSplitter, IssuerForm) {
  const Case cases[] = {
      {"ICP-Brasil issuer",
       "2.5.4.6=BR, 2.5.4.10=ICP-Brasil, 2.5.4.11=Secretaria, 2.5.4.11=RFB e-CPF A3, 2.5.4.3=DOD IVUZE",
       {{C, "BR"}, {O, "ICP-Brasil"}, {OU, "Secretaria"}, {OU, "RFB e-CPF A3"}, {CN, "DOD IVUZE"}}},
      {"all seven",
       "2.5.4.3=n, 2.5.4.11=u, 2.5.4.10=o, 2.5.4.7=l, 2.5.4.8=s, 2.5.4.6=BR, 1.2.840.113549.1.9.1=a@b.br",
       {{CN, "n"}, {OU, "u"}, {O, "o"}, {L, "l"}, {S, "s"}, {C, "BR"}, {E, "a@b.br"}}},
      {"multi-valued RDN", "2.5.4.3=Vaz + 2.5.4.11=X", {{CN, "Vaz "}, {OU, "X"}}},
      {"values keep inner and trailing blanks", "2.5.4.10=ICP Brasil , 2.5.4.3= Fulano",
       {{O, "ICP Brasil "}, {CN, " Fulano"}}},
      {"blank ends a key", "2.5.4.3 =X", {{CN, "X"}}},
      {"other identifiers add nothing", "2.5.4.5=123, 2.5.4.12=Dr, 2.5.4.3=Fulano", {{CN, "Fulano"}}},
      {"short keys are not issuer keys", "CN=Fulano, OU=X", {}},
      {"an identifier must match whole", "2.5.4.31=x, 2.5.4.3.1=y, 12.5.4.3=z", {}},
      {"quoted comma shifts the pairs", "2.5.4.6=BR, 2.5.4.10=\"Alfa, Beta\", 2.5.4.3=Fulano",
       {{C, "BR"}, {O, "\"Alfa"}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(splitIssuerText(c.text), c.expected);
  }
}

TEST(NameSplitter, Tags) {
  const std::pair<NameComponent, const char*> tags[] = {{CN, "CN = "}, {OU, "OU = "}, {O, "O = "}, {L, "L = "},
                                                        {S, "S = "},   {C, "C = "},   {E, "E = "}};
  for (const auto& [component, tag] : tags) EXPECT_EQ(componentTag(component), tag);
}

}  // namespace
}  // namespace qz
