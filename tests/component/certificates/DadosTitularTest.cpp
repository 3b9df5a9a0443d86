/*
 * Tests that read the holder data of ICP-Brasil certificates. lerDadosTitular walks the otherName
 * entries of the first subject-alternative-name extension and fills a DadosTitular, which is
 * compared whole against the expected values. conteudoValorOtherName extracts the content of one
 * otherName value, and tipoICPBrasil classifies a policy identifier. Test certificates come from
 * the testpki builders. certWithSan adds the given names; plainBuilder leaves the extension out so
 * a raw one can be attached. Entries are processed in order: a recognised entry overwrites every
 * field of its layout, while entries of other kinds, unread value types and over-long values are
 * skipped without touching fields already set.
 */
#include <gtest/gtest.h>

#include <openssl/objects.h>
#include <openssl/x509v3.h>

#include <optional>
#include <string>
#include <vector>

#include "component/certificates/DadosTitular.h"
#include "component/certificates/TipoICPBrasil.h"
#include "platform/crypt/OpenSslHandles.h"
#include "tests/support/TestPki.h"

namespace qz {
namespace {

using testpki::Bytes;
using testpki::bytesOf;
using testpki::Cert;
using testpki::CertificateBuilder;
using testpki::GeneralName;
using testpki::IcpHierarchy;
using testpki::Key;
using testpki::KeyKind;
using testpki::Name;
using testpki::StrType;
namespace icp = testpki::icp;

// A small self-signed certificate (pooled EC key, cheap to sign) with this alternative name.
Cert certWithSan(const std::vector<GeneralName>& names) {
  // Builds a self-signed certificate with a fixed subject and the given names as its subject
  // alternative name.
  return CertificateBuilder()
      .subject(Name{{"CN", "Titular Teste"}})
      .key(Key::pooled(KeyKind::EcP256, 40))
      .subjectAltName(names)
      .build();
}

CertificateBuilder plainBuilder() {
  CertificateBuilder b;
  b.subject(Name{{"CN", "Titular Teste"}}).key(Key::pooled(KeyKind::EcP256, 40));
  return b;
}

// The dotted identifier of the certificate's first policy, empty without the policies extension.
std::string firstPolicyOid(const X509* cert) {
  // X509_get_ext_d2i decodes the policies extension, or returns null when it is absent. The owning
  // pointer frees the decoded stack on return.
  const crypt::CertificatePoliciesPtr policies(
      static_cast<CERTIFICATEPOLICIES*>(X509_get_ext_d2i(cert, NID_certificate_policies, nullptr, nullptr)));
  if (policies == nullptr || sk_POLICYINFO_num(policies.get()) == 0) return {};
  const POLICYINFO* first = sk_POLICYINFO_value(policies.get(), 0);
  char text[128] = {};
  // A final argument of 1 makes OBJ_obj2txt write the numeric dotted form rather than a registered
  // name. The 128-byte buffer bounds the text.
  OBJ_obj2txt(text, sizeof text, first->policyid, 1);
  return text;
}

// ---------------------------------------------------------------------------------------------
// The ready-made ICP-Brasil end-entity certificates.

TEST(DadosTitular, ReadsEveryTextOfTheNaturalPersonCertificate) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  DadosTitular expected;
  expected.dataNascimentoTitular = "15031980";
  expected.cpf = "12345678909";
  expected.nis = "12345678901";
  expected.rg = "000001234567890";
  expected.orgaoExpedidor = "SSP SP";
  expected.ceiPF = "123456789012";
  expected.tituloEleitor = "012345678901";
  expected.zonaEleitoral = "123";
  expected.secaoEleitoral = "0456";
  expected.municipioUF = "SAO JOSE DOS CAMPOS SP";
  EXPECT_EQ(lerDadosTitular(h.ecpf.get()), expected);
}

// Legal-person certificate: the responsible person's layout fills the same date, CPF, NIS, RG and
// issuing-body fields as the natural-person one, alongside the name, CNPJ and company CEI.
TEST(DadosTitular, ReadsEveryTextOfTheLegalPersonCertificate) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  DadosTitular expected;
  expected.dataNascimentoTitular = "02011975";  // of the responsible person (2.16.76.1.3.4)
  expected.cpf = "98765432100";
  expected.nis = "10987654321";
  expected.rg = "000009876543210";
  expected.orgaoExpedidor = "SSP RJ";
  expected.nomeResponsavel = "JOAO DOS SANTOS TESTE";
  expected.cnpj = "12345678000195";
  expected.ceiPJ = "987654321098";
  EXPECT_EQ(lerDadosTitular(h.ecnpj.get()), expected);
}

// Rebuilding the hierarchy with UTF8String or PrintableString holder values must give exactly the
// texts read from the shared one.
TEST(DadosTitular, EveryAcceptedValueTypeGivesTheSameTexts) {
  const DadosTitular reference = lerDadosTitular(IcpHierarchy::shared().ecpf.get());
  for (const StrType type : {StrType::Utf8, StrType::Printable}) {
    IcpHierarchy::Options options;
    options.holderValueType = type;
    const IcpHierarchy h(options);
    EXPECT_EQ(lerDadosTitular(h.ecpf.get()), reference) << "inner tag " << static_cast<int>(type);
  }
}

// A null certificate, a certificate without the extension, and one whose names are all non-ICP
// kinds or neighbouring identifiers all give an all-empty DadosTitular.
TEST(DadosTitular, NothingToReadLeavesEveryTextEmpty) {
  EXPECT_EQ(lerDadosTitular(nullptr), DadosTitular{});
  EXPECT_EQ(lerDadosTitular(plainBuilder().build().get()), DadosTitular{});
  // Only entries of other kinds and other identifiers.
  const Cert others = certWithSan({GeneralName::email("a@b.example"), GeneralName::dns("host.example"),
                                   GeneralName::uri("http://x.example/"), GeneralName::otherName("2.16.76.1.3.8", "12345678901234"),
                                   GeneralName::otherName("2.16.76.1.3.10", "12345678901234"),
                                   GeneralName::otherName("2.16.76.1.3", "12345678901234"),
                                   GeneralName::otherName("2.16.76.1.4.3", "12345678901234"),
                                   GeneralName::otherName("1.3.6.1.4.1.311.20.2.3", "upn@dominio")});
  EXPECT_EQ(lerDadosTitular(others.get()), DadosTitular{});
}

// ---------------------------------------------------------------------------------------------
// The two person layouts, for both person identifiers.

struct PersonCase {
  const char* what;
  std::string content;
  const char* data;
  const char* cpf;
  const char* nis;
  const char* rg;
  const char* orgao;
};

// Person-data contents with their expected cut. The fields are an 8-character date, an 11-digit
// CPF and an 11-digit NIS, followed either by a 15-character RG and a 6-character issuing body (51
// in all) or by an 11-character RG and 6 characters (47). Per these rows, 48 characters or more
// select the long layout. Any field the content does not reach stays empty or shortened, and
// characters after position 51 are dropped.
const std::vector<PersonCase>& personCases() {
  static const std::vector<PersonCase> cases = {
      {"51: long layout at full width", "15031980" "12345678909" "12345678901" "000001234567890" "SSP SP",
       "15031980", "12345678909", "12345678901", "000001234567890", "SSP SP"},
      {"50: long layout, five-character issuing body", "15031980" "12345678909" "12345678901" "000001234567890" "SSP S",
       "15031980", "12345678909", "12345678901", "000001234567890", "SSP S"},
      {"48: shortest content of the long layout", "15031980" "12345678909" "12345678901" "000001234567890" "SSP",
       "15031980", "12345678909", "12345678901", "000001234567890", "SSP"},
      {"47: short layout at full width", "15031980" "12345678909" "12345678901" "00123456789" "SSP SP",
       "15031980", "12345678909", "12345678901", "00123456789", "SSP SP"},
      {"60: long layout ignores what follows position 51",
       "15031980" "12345678909" "12345678901" "000001234567890" "SSP SP" "XXXXXXXXX",
       "15031980", "12345678909", "12345678901", "000001234567890", "SSP SP"},
      {"35: short layout, RG cut at the end", "15031980" "12345678909" "12345678901" "00012",
       "15031980", "12345678909", "12345678901", "00012", ""},
      {"25: NIS cut, RG and issuing body empty", "15031980" "12345678909" "123456",
       "15031980", "12345678909", "123456", "", ""},
      {"19: ends exactly after the CPF", "15031980" "12345678909", "15031980", "12345678909", "", "", ""},
      {"5: birth date cut", "15031", "15031", "", "", "", ""},
      {"0: empty content", "", "", "", "", "", ""},
  };
  return cases;
}

// Every case runs for both the natural-person and responsible-person identifiers and for the
// OCTET, UTF8 and Printable value types: 2 × 3 × 10 certificates.
TEST(DadosTitular, PersonEntriesAreCutByTheLayoutTheirLengthSelects) {
  for (const char* oid : {icp::kPersonData, icp::kResponsibleData}) {
    for (const StrType type : {StrType::Octet, StrType::Utf8, StrType::Printable}) {
      for (const PersonCase& c : personCases()) {
        SCOPED_TRACE(std::string(oid) + " tag " + std::to_string(static_cast<int>(type)) + " " + c.what);
        const Cert cert = certWithSan({GeneralName::otherName(oid, c.content, type)});
        DadosTitular expected;
        expected.dataNascimentoTitular = c.data;
        expected.cpf = c.cpf;
        expected.nis = c.nis;
        expected.rg = c.rg;
        expected.orgaoExpedidor = c.orgao;
        EXPECT_EQ(lerDadosTitular(cert.get()), expected);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Voter registration, CNPJ, responsible person's name and the two CEI numbers.

struct VoterCase {
  const char* what;
  std::string content;
  const char* titulo;
  const char* zona;
  const char* secao;
  const char* municipio;
};

// Voter content is a 12-character number, a 3-character zone, a 4-character section and a
// 22-character municipality, 41 in all. Shorter content fills the fields it reaches, and anything
// past 41 is dropped.
TEST(DadosTitular, VoterEntryIsCutIntoItsFourTexts) {
  const std::vector<VoterCase> cases = {
      {"41 at full width", "012345678901" "123" "0456" "SAO JOSE DOS CAMPOS SP", "012345678901", "123", "0456",
       "SAO JOSE DOS CAMPOS SP"},
      {"30: shortened municipality", "012345678901" "123" "0456" "SAO JOSE DO", "012345678901", "123", "0456",
       "SAO JOSE DO"},
      {"50: municipality ends at 41", "012345678901" "123" "0456" "SAO JOSE DOS CAMPOS SP" "EXTRA1234",
       "012345678901", "123", "0456", "SAO JOSE DOS CAMPOS SP"},
      {"19: no municipality", "012345678901" "123" "0456", "012345678901", "123", "0456", ""},
      {"14: zone cut", "012345678901" "12", "012345678901", "12", "", ""},
      {"7: number cut", "0123456", "0123456", "", "", ""},
      {"0: empty", "", "", "", "", ""},
  };
  for (const VoterCase& c : cases) {
    SCOPED_TRACE(c.what);
    DadosTitular expected;
    expected.tituloEleitor = c.titulo;
    expected.zonaEleitoral = c.zona;
    expected.secaoEleitoral = c.secao;
    expected.municipioUF = c.municipio;
    EXPECT_EQ(lerDadosTitular(certWithSan({GeneralName::otherName(icp::kVoter, c.content)}).get()), expected);
  }
}

// CNPJ and the responsible person's name take the whole content, including a 127-character name.
// The two CEI entries keep at most their first 12 characters, so 15 digits give 12.
TEST(DadosTitular, SingleTextEntriesTakeTheWholeContentOrTheirFirstTwelve) {
  struct Case {
    const char* oid;
    std::string content;
    // A pointer to the DadosTitular member the row fills. It lets one loop assign the expected
    // value to a different field per row.
    std::string DadosTitular::*field;
    std::string expected;
  };
  const std::string longName(127, 'N');
  const std::vector<Case> cases = {
      {icp::kCnpj, "12345678000195", &DadosTitular::cnpj, "12345678000195"},
      {icp::kCnpj, "123", &DadosTitular::cnpj, "123"},
      {icp::kResponsibleName, "JOAO DOS SANTOS TESTE", &DadosTitular::nomeResponsavel, "JOAO DOS SANTOS TESTE"},
      {icp::kResponsibleName, longName, &DadosTitular::nomeResponsavel, longName},
      {icp::kCeiPerson, "123456789012", &DadosTitular::ceiPF, "123456789012"},
      {icp::kCeiPerson, "123456789012345", &DadosTitular::ceiPF, "123456789012"},
      {icp::kCeiCompany, "987654321098", &DadosTitular::ceiPJ, "987654321098"},
      {icp::kCeiCompany, "98765", &DadosTitular::ceiPJ, "98765"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oid) + " holding " + c.content);
    DadosTitular expected;
    expected.*c.field = c.expected;
    EXPECT_EQ(lerDadosTitular(certWithSan({GeneralName::otherName(c.oid, c.content)}).get()), expected);
  }
}

// Builds the expected value with explicit lengths, since the embedded NUL would otherwise end the
// literal. The read keeps every byte, including the NUL and 0xFF.
TEST(DadosTitular, ContentBytesAreKeptAsTheyAre) {
  // Windows-1252 letters, a NUL and a byte that is no valid UTF-8, in an OCTET STRING.
  const Bytes name = {'J', 'O', 0xC3, 'O', ' ', 0xC7, 0x00, 'X', 0xFF};
  const Cert cert = certWithSan({GeneralName::otherName(icp::kResponsibleName, name)});
  EXPECT_EQ(lerDadosTitular(cert.get()).nomeResponsavel, std::string("JO\xC3O \xC7", 6) + std::string("\0X\xFF", 3));
}

// ---------------------------------------------------------------------------------------------
// Entries that are not read.

TEST(DadosTitular, ValuesOfOtherTypesAreIgnored) {
  for (const StrType type : {StrType::Ia5, StrType::T61, StrType::Bmp}) {
    SCOPED_TRACE(static_cast<int>(type));
    const Cert cert = certWithSan({GeneralName::otherName(icp::kCnpj, "12345678000195", type),
                                   GeneralName::otherName(icp::kPersonData, personCases()[0].content, type)});
    EXPECT_EQ(lerDadosTitular(cert.get()), DadosTitular{});
  }
  // A value that is not a string at all (INTEGER, SEQUENCE, BOOLEAN, a context tag).
  for (const Bytes& value : {Bytes{0x02, 0x01, 0x05}, Bytes{0x30, 0x03, 0x04, 0x01, 'A'}, Bytes{0x01, 0x01, 0xFF},
                             Bytes{0x80, 0x01, 'A'}}) {
    SCOPED_TRACE(testpki::toHex(value));
    EXPECT_EQ(lerDadosTitular(certWithSan({GeneralName::otherNameRaw(icp::kCnpj, value)}).get()), DadosTitular{});
  }
}

// The value is read after decoding, so a constructed OCTET STRING of 123 and 456 yields 123456,
// and a long-form length on short content is accepted here.
TEST(DadosTitular, BerValuesAreReadInTheirDistinguishedForm) {
  // The value is taken as re-encoded after decoding: a constructed OCTET STRING reads as its joined
  // segments, a needless long-form length as the short form it stands for.
  struct Case {
    const char* what;
    Bytes value;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"constructed OCTET STRING", {0x24, 0x0A, 0x04, 0x03, '1', '2', '3', 0x04, 0x03, '4', '5', '6'}, "123456"},
      {"long-form length of a short content", {0x04, 0x81, 0x05, '1', '2', '3', '4', '5'}, "12345"},
      {"long-form length of a PrintableString", {0x13, 0x82, 0x00, 0x02, 'A', 'B'}, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lerDadosTitular(certWithSan({GeneralName::otherNameRaw(icp::kCnpj, c.value)}).get()).cnpj, c.expected);
  }
}

// A skipped IA5 CNPJ between a read CNPJ and a later CEI changes neither. The first CNPJ stays
// because the skipped entry writes nothing.
TEST(DadosTitular, IgnoredEntryDoesNotDisturbEarlierOrLaterOnes) {
  const Cert cert = certWithSan({GeneralName::otherName(icp::kCnpj, "11111111000111"),
                                 GeneralName::otherName(icp::kCnpj, "22222222000122", StrType::Ia5),
                                 GeneralName::email("a@b.example"),
                                 GeneralName::otherName(icp::kCeiCompany, "987654321098")});
  DadosTitular expected;
  expected.cnpj = "11111111000111";
  expected.ceiPJ = "987654321098";
  EXPECT_EQ(lerDadosTitular(cert.get()), expected);
}

// The 128-, 200- and 300-byte name and CNPJ are both skipped, so the earlier PRIMEIRO name
// survives and cnpj stays empty.
TEST(DadosTitular, LongFormLengthSkipsTheEntry) {
  // 128 bytes and more need a long-form length; the entry is skipped and an earlier value stays.
  for (const std::size_t size : {std::size_t{128}, std::size_t{200}, std::size_t{300}}) {
    SCOPED_TRACE(size);
    const Cert cert = certWithSan({GeneralName::otherName(icp::kResponsibleName, "PRIMEIRO"),
                                   GeneralName::otherName(icp::kResponsibleName, std::string(size, 'N')),
                                   GeneralName::otherName(icp::kCnpj, std::string(size, '9'))});
    DadosTitular expected;
    expected.nomeResponsavel = "PRIMEIRO";
    EXPECT_EQ(lerDadosTitular(cert.get()), expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Hostile encodings.

TEST(DadosTitular, ValueHeaderIsReadOnlyWithinTheBytesPresent) {
  struct Case {
    const char* what;
    Bytes der;
    std::optional<std::string> expected;
  };
  // Per these rows, the content is the announced short-form length cut to the bytes actually
  // present. Only OCTET, UTF8 and Printable tags are read, with lengths below 0x80. Long-form or
  // indefinite lengths, other tags, and inputs shorter than two bytes give nullopt.
  const std::vector<Case> cases = {
      {"length byte matches", {0x04, 0x03, 'a', 'b', 'c'}, "abc"},
      {"UTF8String", {0x0C, 0x02, 'x', 'y'}, "xy"},
      {"PrintableString", {0x13, 0x01, 'Z'}, "Z"},
      {"length byte larger than the bytes present", {0x04, 0x40, 'a', 'b', 'c'}, "abc"},
      {"largest short-form length, nothing present", {0x0C, 0x7F}, ""},
      {"bytes after the announced content are not taken", {0x13, 0x02, 'a', 'b', 'c', 'd'}, "ab"},
      {"empty content", {0x04, 0x00}, ""},
      {"long-form length", {0x04, 0x81, 0x01, 'a'}, std::nullopt},
      {"indefinite length", {0x04, 0x80, 'a', 0x00, 0x00}, std::nullopt},
      {"IA5String", {0x16, 0x01, 'a'}, std::nullopt},
      {"tag only", {0x04}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copy into a buffer of exactly the case's size, so that a read past it is caught by sanitizers.
    const std::vector<unsigned char> exact(c.der.begin(), c.der.end());
    // An empty vector's data() is not relied on; nullptr is passed explicitly with size 0.
    EXPECT_EQ(conteudoValorOtherName(exact.empty() ? nullptr : exact.data(), exact.size()), c.expected);
  }
  // A null pointer gives nullopt even with a nonzero size.
  EXPECT_EQ(conteudoValorOtherName(nullptr, 5), std::nullopt);
}

// Each row replaces the alternative-name extension with raw bytes that do not decode as a
// GeneralNames list. Every such case yields no fields, even when a valid CEI entry precedes the
// bad one.
TEST(DadosTitular, MalformedAlternativeNameLeavesEveryTextEmpty) {
  const Bytes valid = testpki::generalNamesDer({GeneralName::otherName(icp::kCnpj, "12345678000195")});
  Bytes trailing = valid;
  trailing.push_back(0x00);
  Bytes truncated = valid;
  truncated.pop_back();
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"not a SEQUENCE", Bytes{0x04, 0x02, 'a', 'b'}},
      {"truncated", truncated},
      {"bytes after the list", trailing},
      {"empty extension value", Bytes{}},
      // The inner length byte announces more than the explicit wrapper holds: the list does not decode.
      {"inner length past its wrapper",
       testpki::generalNamesDer({GeneralName::otherName(icp::kCeiCompany, "987654321098"),
                                 GeneralName::otherNameRaw(icp::kCnpj, Bytes{0x04, 0x40, '1', '2', '3'})})},
      {"otherName without its value", testpki::der::seq({testpki::der::implicitTag(0, testpki::der::oid(icp::kCnpj), true)})},
  };
  for (const auto& [what, value] : cases) {
    SCOPED_TRACE(what);
    const Cert cert = plainBuilder().extension("2.5.29.17", value).build();
    EXPECT_EQ(lerDadosTitular(cert.get()), DadosTitular{});
  }
}

TEST(DadosTitular, OnlyTheFirstAlternativeNameExtensionIsRead) {
  const Cert cert = plainBuilder()
                        .subjectAltName({GeneralName::otherName(icp::kCnpj, "11111111000111")})
                        .extension("2.5.29.17", testpki::generalNamesDer({GeneralName::otherName(icp::kCnpj, "22222222000122"),
                                                                          GeneralName::otherName(icp::kCeiCompany, "987654321098")}))
                        .build();
  DadosTitular expected;
  expected.cnpj = "11111111000111";
  EXPECT_EQ(lerDadosTitular(cert.get()), expected);
}

// ---------------------------------------------------------------------------------------------
// Later entries overwrite earlier ones.

TEST(DadosTitular, LaterEntriesOverwriteEveryFieldOfTheirLayout) {
  // Each block below checks that a later recognised entry replaces all fields of its layout, not
  // only the ones it reaches.
  const std::string full = personCases()[0].content;  // 51 characters
  {
    SCOPED_TRACE("a shorter person entry empties the fields it no longer reaches");
    const Cert cert = certWithSan({GeneralName::otherName(icp::kPersonData, full),
                                   GeneralName::otherName(icp::kPersonData, "01011990" "11122233344" "555666")});
    DadosTitular expected;
    expected.dataNascimentoTitular = "01011990";
    expected.cpf = "11122233344";
    expected.nis = "555666";
    EXPECT_EQ(lerDadosTitular(cert.get()), expected);
  }
  {
    // The two person layouts write the same fields, so whichever entry comes last decides CPF and
    // issuing body.
    SCOPED_TRACE("the responsible person's entry replaces the natural person's, and back");
    const std::string responsible = "02011975" "98765432100" "10987654321" "000009876543210" "SSP RJ";
    const Cert first = certWithSan({GeneralName::otherName(icp::kPersonData, full),
                                    GeneralName::otherName(icp::kResponsibleData, responsible)});
    const Cert second = certWithSan({GeneralName::otherName(icp::kResponsibleData, responsible),
                                     GeneralName::otherName(icp::kPersonData, full)});
    const DadosTitular readFirst = lerDadosTitular(first.get());
    EXPECT_EQ(readFirst.cpf, "98765432100");
    EXPECT_EQ(readFirst.orgaoExpedidor, "SSP RJ");
    const DadosTitular readSecond = lerDadosTitular(second.get());
    EXPECT_EQ(readSecond.cpf, "12345678909");
    EXPECT_EQ(readSecond.orgaoExpedidor, "SSP SP");
  }
  {
    SCOPED_TRACE("single-text and voter entries");
    // The later UTF8 CNPJ replaces the first. The 14-character voter entry clears section and
    // municipality, and the empty CEI entry leaves ceiPF empty.
    const Cert cert = certWithSan({GeneralName::otherName(icp::kCnpj, "11111111000111"),
                                   GeneralName::otherName(icp::kVoter, "012345678901" "123" "0456" "SAO PAULO SP"),
                                   GeneralName::otherName(icp::kCnpj, "22222222000122", StrType::Utf8),
                                   GeneralName::otherName(icp::kVoter, "999999999999" "88"),
                                   GeneralName::otherName(icp::kCeiPerson, "123456789012"),
                                   GeneralName::otherName(icp::kCeiPerson, "")});
    DadosTitular expected;
    expected.cnpj = "22222222000122";
    expected.tituloEleitor = "999999999999";
    expected.zonaEleitoral = "88";
    EXPECT_EQ(lerDadosTitular(cert.get()), expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Certificate type by first policy.

TEST(TipoICPBrasil, ClassifiesTheSecondToLastArc) {
  const std::vector<std::pair<const char*, int>> cases = {
      {"2.16.76.1.2.1.99", 1},
      {"2.16.76.1.2.2.1", 2},
      {"2.16.76.1.2.3.5", 3},
      {"2.16.76.1.2.4.12", 4},
      {"2.16.76.1.2.101.1", 5},
      {"2.16.76.1.2.102.3", 6},
      {"2.16.76.1.2.103.7", 7},
      {"2.16.76.1.2.104.1", 8},
      {"1.2.3.4.3.1", 3},         // the prefix plays no part
      {"1.3.1", 3},               // three arcs: the middle one
      {"2.16.76.1.2.0.1", -1},
      {"2.16.76.1.2.5.1", -1},
      {"2.16.76.1.2.100.1", -1},
      {"2.16.76.1.2.105.1", -1},
      {"2.16.76.1.2.1001.1", -1},
      {"2.16.76.1.2.00003.1", 3},  // decimal, leading zeros
      {"2.16.76.1.2.3abc.1", 3},   // leading digits only
      {"2.16.76.1.2.abc.1", -1},   // no digits read as 0
      {"2.16.76.1.2..1", -1},
      {"2.16.76.1.2.3.", 3},
      {"2.16.76.1.2.99999999999999999999999999.1", -1},
      {"2.16.76.1.2.0000000000000000000000000000000000000000000000104.1", 8},
      {"", -1},
      {"3", -1},
      {"3.1", -1},  // fewer than three arcs: no class
      {"2.5", -1},
  };
  for (const auto& [oid, expected] : cases) {
    EXPECT_EQ(tipoICPBrasil(oid), expected) << '"' << oid << '"';
  }
}

// Only the first policy counts: a certificate listing 104 before 1 classifies as 8. Without the
// policies extension the empty identifier gives -1.
TEST(TipoICPBrasil, ClassifiesCertificatesByTheirFirstPolicy) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  EXPECT_EQ(tipoICPBrasil(firstPolicyOid(h.ecpf.get())), 3);
  EXPECT_EQ(tipoICPBrasil(firstPolicyOid(h.ecnpj.get())), 1);
  const Cert twoPolicies = plainBuilder().policies({{"2.16.76.1.2.104.1", {}}, {"2.16.76.1.2.1.1", {}}}).build();
  EXPECT_EQ(tipoICPBrasil(firstPolicyOid(twoPolicies.get())), 8);
  const Cert withoutPolicies = plainBuilder().build();
  EXPECT_EQ(firstPolicyOid(withoutPolicies.get()), "");
  EXPECT_EQ(tipoICPBrasil(firstPolicyOid(withoutPolicies.get())), -1);
}

}  // namespace
}  // namespace qz
