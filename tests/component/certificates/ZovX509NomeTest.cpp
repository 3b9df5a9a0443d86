/*
 * Checks how ZovX509Assunto and ZovX509Emissor, both read through ZovX509Nome, turn an X.509 name
 * into a text of "KEY = value" lines and into per-component lookups. Both can be built from an
 * X509_NAME or from DER bytes, and the same name must give the same answers either way. The two
 * forms agree on ordinary names but split multi-valued and quoted values differently. Anything
 * unreadable leaves every answer empty.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "component/certificates/ZovX509Assunto.h"
#include "component/certificates/ZovX509Emissor.h"
#include "tests/platform/crypt/NameFixture.h"

namespace qz {
namespace {

using crypt::test::derOf;
using crypt::test::makeName;
using crypt::test::NameEntry;

const std::vector<NameEntry> kIcpSubject = {
    {"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Secretaria"}, {"OU", "RFB e-CPF A3"}, {"CN", "DOD IVUZE"}};
const char* const kIcpTexto = "C = BR\nO = ICP-Brasil\nOU = Secretaria\nOU = RFB e-CPF A3\nCN = DOD IVUZE\n";

// Shared expectations for the two-OU ICP-Brasil name. Lines follow the name's order and OUs are
// indexed from zero. An absent component or an out-of-range index, including the int32 extremes,
// answers an empty text.
void expectIcpComponents(const ZovX509Nome& n) {
  EXPECT_EQ(n.getTexto(), kIcpTexto);
  EXPECT_EQ(n.getCountOU(), 2);
  EXPECT_EQ(n.getOU(0), "Secretaria");
  EXPECT_EQ(n.getOU(1), "RFB e-CPF A3");
  EXPECT_EQ(n.getCN(0), "DOD IVUZE");
  EXPECT_EQ(n.getC(0), "BR");
  EXPECT_EQ(n.getO(0), "ICP-Brasil");
  for (const std::int32_t outside : {2, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(n.getOU(outside), "");
  }
  EXPECT_EQ(n.getCN(1), "");
  EXPECT_EQ(n.getL(0), "");
  EXPECT_EQ(n.getS(0), "");
  EXPECT_EQ(n.getE(0), "");
  // valores returns every OU in order, where getOU gives them one at a time.
  EXPECT_EQ(n.valores(NameComponent::OU), (std::vector<std::string>{"Secretaria", "RFB e-CPF A3"}));
}

TEST(ZovX509Nome, IcpBrasilSubjectAndIssuerFromNameAndFromDer) {
  const auto name = makeName(kIcpSubject);
  const auto der = derOf(name.get());
  ASSERT_FALSE(der.empty());
  {
    SCOPED_TRACE("subject from name");
    expectIcpComponents(ZovX509Assunto(name.get()));
  }
  {
    SCOPED_TRACE("subject from DER");
    expectIcpComponents(ZovX509Assunto(der.data(), der.size()));
  }
  {
    SCOPED_TRACE("issuer from name");
    expectIcpComponents(ZovX509Emissor(name.get()));
  }
  {
    SCOPED_TRACE("issuer from DER");
    expectIcpComponents(ZovX509Emissor(der.data(), der.size()));
  }
}

struct FormCase {
  const char* name;
  std::vector<NameEntry> entries;
  const char* assuntoTexto;
  const char* emissorTexto;
};

TEST(ZovX509Nome, SubjectAndIssuerFormsSplitDifferently) {
  // The subject keeps a multi-valued RDN inside one CN value, "Vaz + OU", while the issuer splits
  // it at the plus into "CN = Vaz " and "OU = X". With a quoted comma, both stop the O value at
  // the comma and drop everything after it. Attribute types outside the seven are dropped, ST
  // shows as S and emailAddress as E, and UTF-8 "ã" comes out as a single Windows-1252 byte.
  const FormCase cases[] = {
      {"multi-valued RDN", {{"CN", "Vaz"}, {"OU", "X", true}}, "CN = Vaz + OU\n", "CN = Vaz \nOU = X\n"},
      {"quoted comma", {{"C", "BR"}, {"O", "Alfa, Beta"}, {"CN", "Fulano"}}, "C = BR\nO = \"Alfa\n",
       "C = BR\nO = \"Alfa\n"},
      {"other attribute types", {{"serialNumber", "123"}, {"title", "Dr"}, {"1.2.3.4", "x"}, {"CN", "Fulano"}},
       "CN = Fulano\n", "CN = Fulano\n"},
      {"all seven",
       {{"CN", "n"}, {"OU", "u"}, {"O", "o"}, {"L", "l"}, {"ST", "s"}, {"C", "BR"}, {"emailAddress", "a@b.br"}},
       "CN = n\nOU = u\nO = o\nL = l\nS = s\nC = BR\nE = a@b.br\n",
       "CN = n\nOU = u\nO = o\nL = l\nS = s\nC = BR\nE = a@b.br\n"},
      {"Windows-1252 values", {{"L", "S\xC3\xA3o Paulo"}}, "L = S\xE3o Paulo\n", "L = S\xE3o Paulo\n"},
      {"empty name", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto name = makeName(c.entries);
    EXPECT_EQ(ZovX509Assunto(name.get()).getTexto(), c.assuntoTexto);
    EXPECT_EQ(ZovX509Emissor(name.get()).getTexto(), c.emissorTexto);
  }
  const auto multi = makeName({{"CN", "Vaz"}, {"OU", "X", true}});
  const ZovX509Assunto assunto(multi.get());
  // The subject counts no OU here, because the OU stayed inside the CN text.
  EXPECT_EQ(assunto.getCN(0), "Vaz + OU");
  EXPECT_EQ(assunto.getCountOU(), 0);
  const ZovX509Emissor emissor(multi.get());
  EXPECT_EQ(emissor.getCN(0), "Vaz ");
  EXPECT_EQ(emissor.getOU(0), "X");
  EXPECT_EQ(emissor.getCountOU(), 1);
}

TEST(ZovX509Nome, UnreadableNamesLeaveEverythingEmpty) {
  const auto name = makeName(kIcpSubject);
  auto der = derOf(name.get());
  // Cutting the last byte and adding one after the DER both make the name unreadable, so trailing
  // data is refused just as short data is.
  auto truncated = std::vector<std::uint8_t>(der.begin(), der.end() - 1);
  auto trailing = der;
  trailing.push_back(0x00);
  const std::vector<std::uint8_t> garbage = {0x30, 0x80, 0xFF, 0x01};
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"truncated", truncated}, {"trailing byte", trailing}, {"garbage", garbage}, {"empty", {}}};
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    const ZovX509Assunto assunto(bytes.data(), bytes.size());
    const ZovX509Emissor emissor(bytes.data(), bytes.size());
    for (const ZovX509Nome* n : {static_cast<const ZovX509Nome*>(&assunto), static_cast<const ZovX509Nome*>(&emissor)}) {
      EXPECT_EQ(n->getTexto(), "");
      EXPECT_EQ(n->getCountOU(), 0);
      EXPECT_EQ(n->getCN(0), "");
    }
  }
  // A null pointer with a non-zero length is read as no name.
  EXPECT_EQ(ZovX509Assunto(nullptr, 10).getTexto(), "");
  EXPECT_EQ(ZovX509Emissor(static_cast<const X509_NAME*>(nullptr)).getTexto(), "");
}

}  // namespace
}  // namespace qz
