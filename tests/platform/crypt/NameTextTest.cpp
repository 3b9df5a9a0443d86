#include "platform/crypt/NameText.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include "tests/platform/crypt/NameFixture.h"

namespace qz::crypt {
namespace {

using test::makeName;
using test::NameEntry;

struct FormCase {
  const char* name;
  std::vector<NameEntry> entries;
  const char* shortKeys;
  const char* dottedOids;
};

TEST(NameText, BothFormsInEncodedOrder) {
  const FormCase cases[] = {
      {"ICP-Brasil subject",
       {{"C", "BR"}, {"O", "ICP-Brasil"}, {"OU", "Secretaria"}, {"OU", "RFB e-CPF A3"}, {"CN", "DOD IVUZE"}},
       "C=BR, O=ICP-Brasil, OU=Secretaria, OU=RFB e-CPF A3, CN=DOD IVUZE",
       "2.5.4.6=BR, 2.5.4.10=ICP-Brasil, 2.5.4.11=Secretaria, 2.5.4.11=RFB e-CPF A3, 2.5.4.3=DOD IVUZE"},
      {"multi-valued RDN",
       {{"CN", "Vaz"}, {"OU", "X", true}},
       "CN=Vaz + OU=X",
       "2.5.4.3=Vaz + 2.5.4.11=X"},
      {"three members then a new RDN",
       {{"CN", "A"}, {"OU", "B", true}, {"O", "C", true}, {"C", "BR"}},
       "CN=A + OU=B + O=C, C=BR",
       "2.5.4.3=A + 2.5.4.11=B + 2.5.4.10=C, 2.5.4.6=BR"},
      {"all seven components",
       {{"CN", "n"}, {"OU", "u"}, {"O", "o"}, {"L", "l"}, {"ST", "s"}, {"C", "BR"}, {"emailAddress", "a@b.br"}},
       "CN=n, OU=u, O=o, L=l, S=s, C=BR, E=a@b.br",
       "2.5.4.3=n, 2.5.4.11=u, 2.5.4.10=o, 2.5.4.7=l, 2.5.4.8=s, 2.5.4.6=BR, 1.2.840.113549.1.9.1=a@b.br"},
      {"other known and unknown types",
       {{"serialNumber", "123"}, {"title", "Dr"}, {"1.2.3.4.5", "x"}, {"DC", "br"}},
       "SERIALNUMBER=123, T=Dr, OID.1.2.3.4.5=x, DC=br",
       "2.5.4.5=123, 2.5.4.12=Dr, 1.2.3.4.5=x, 0.9.2342.19200300.100.1.25=br"},
      {"empty name", {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto name = makeName(c.entries);
    EXPECT_EQ(nameToText(name.get(), NameForm::ShortKeys), c.shortKeys);
    EXPECT_EQ(nameToText(name.get(), NameForm::DottedOids), c.dottedOids);
  }
}

TEST(NameText, QuotesValuesThatNeedIt) {
  struct Case {
    std::string value;
    std::string rendered;
  };
  // Raw UTF8String values: OpenSSL's own string conversion refuses an empty O.
  const Case cases[] = {
      {"Fulano de Tal", "Fulano de Tal"},
      {"Alfa, Beta", "\"Alfa, Beta\""},
      {"a+b", "\"a+b\""},
      {"a=b", "\"a=b\""},
      {"diz \"oi\"", "\"diz \"\"oi\"\"\""},
      {"a<b", "\"a<b\""},
      {"a>b", "\"a>b\""},
      {"#1", "\"#1\""},
      {"a;b", "\"a;b\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {" inicio", "\" inicio\""},
      {"fim ", "\"fim \""},
      {"", "\"\""},
      {"meio meio", "meio meio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto name = makeName({{"O", c.value, false, V_ASN1_UTF8STRING}});
    EXPECT_EQ(nameToText(name.get(), NameForm::ShortKeys), "O=" + c.rendered);
    EXPECT_EQ(nameToText(name.get(), NameForm::DottedOids), "2.5.4.10=" + c.rendered);
  }
}

TEST(NameText, ValuesBecomeWindows1252) {
  struct Case {
    const char* name;
    NameEntry entry;
    std::string rendered;
  };
  const Case cases[] = {
      {"UTF8String", {"L", "S\xC3\xA3o Jos\xC3\xA9"}, "L=S\xE3o Jos\xE9"},
      {"BMPString", {"CN", std::string("\x00\x41\x20\xAC", 4), false, V_ASN1_BMPSTRING}, "CN=A\x80"},
      {"outside Windows-1252", {"CN", "\xE4\xB8\xAD"}, "CN=?"},
      {"PrintableString", {"C", "BR", false, V_ASN1_PRINTABLESTRING}, "C=BR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto name = makeName({c.entry});
    EXPECT_EQ(nameToText(name.get(), NameForm::ShortKeys), c.rendered);
  }
}

TEST(NameText, NonTextValuesAreWrittenAsHexDer) {
  ERR_clear_error();
  struct Case {
    const char* name;
    std::vector<NameEntry> entries;
    const char* shortKeys;
  };
  const Case cases[] = {
      {"BIT STRING", {{"CN", std::string("\x01\x02\x03", 3), false, V_ASN1_BIT_STRING}}, "CN=#030400010203"},
      {"SEQUENCE", {{"CN", std::string("\x30\x03\x02\x01\x05", 5), false, V_ASN1_SEQUENCE}}, "CN=#3003020105"},
      {"malformed UTF8String", {{"CN", "\xC3\x28", false, V_ASN1_UTF8STRING}}, "CN=#0C02C328"},
      // A NUL would hide the rest of the value wherever the text is read as a C string.
      {"NUL inside", {{"CN", std::string("a\0b", 3), false, V_ASN1_UTF8STRING}, {"O", "X"}}, "CN=#0C03610062, O=X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto name = makeName(c.entries);
    EXPECT_EQ(nameToText(name.get(), NameForm::ShortKeys), c.shortKeys);
  }
  // The failed string conversions leave nothing on OpenSSL's error queue.
  EXPECT_EQ(ERR_peek_error(), 0UL);
}

TEST(NameText, NullNameHasNoText) {
  EXPECT_FALSE(nameToText(nullptr, NameForm::ShortKeys));
  EXPECT_FALSE(nameToText(nullptr, NameForm::DottedOids));
}

TEST(DecodeName, AcceptsExactlyOneName) {
  ERR_clear_error();
  const auto name = makeName({{"C", "BR"}, {"CN", "Fulano"}});
  auto der = test::derOf(name.get());
  ASSERT_FALSE(der.empty());
  const auto decoded = decodeName(der.data(), der.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(nameToText(decoded.get(), NameForm::ShortKeys), "C=BR, CN=Fulano");

  auto trailing = der;
  trailing.push_back(0);
  EXPECT_FALSE(decodeName(trailing.data(), trailing.size()));
  EXPECT_FALSE(decodeName(der.data(), der.size() - 1));
  EXPECT_FALSE(decodeName(der.data(), 0));
  EXPECT_FALSE(decodeName(nullptr, der.size()));
  const std::uint8_t garbage[] = {0x04, 0x02, 0x41, 0x42};
  EXPECT_FALSE(decodeName(garbage, sizeof garbage));
  EXPECT_EQ(ERR_peek_error(), 0UL);
}

}  // namespace
}  // namespace qz::crypt
