#include <gtest/gtest.h>

#include "component/certificates/Certificate.h"
#include "component/certificates/ExtensoesCertificado.h"
#include "tests/support/TestPki.h"

using namespace qz::testpki;
using qz::Certificate;

namespace {

std::vector<std::string> oids(const std::vector<qz::Extensao>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.oid);
  return out;
}

}  // namespace

TEST(ExtensoesCertificado, BasicConstraintsAndAuthorityKeyAreKeptApart) {
  const Cert ca = CertificateBuilder().basicConstraints(true, 2).subjectKeyId().build();
  const Cert ee = CertificateBuilder()
                      .issuedBy(ca)
                      .basicConstraints(false, std::nullopt, false)
                      .authorityKeyId()
                      .keyUsage(ku::DigitalSignature | ku::NonRepudiation)
                      .extension("1.2.3.4", fromHex("0400"), true)
                      .build();
  const Certificate c(ee.x509());
  EXPECT_EQ(oids(c.extensoes()), (std::vector<std::string>{"2.5.29.15", "1.2.3.4"}));
  EXPECT_EQ(c.extensoes()[0].critica, 1);
  EXPECT_EQ(c.extensoes()[1].valorExtensao, fromHex("0400"));
  EXPECT_EQ(c.isAC(), 0);
  EXPECT_EQ(c.isRestricaoCaminho(), 0);
  EXPECT_EQ(c.getTamanhoRestricaoCaminho(), 0);
  EXPECT_EQ(c.getHashIdentificadorAutoridade(), toHex(ca.key().keyIdentifier()));

  const Certificate authority(ca.x509());
  EXPECT_EQ(authority.isAC(), 1);
  EXPECT_EQ(authority.isRestricaoCaminho(), 1);
  EXPECT_EQ(authority.getTamanhoRestricaoCaminho(), 2);
  EXPECT_EQ(oids(authority.extensoes()), std::vector<std::string>{"2.5.29.14"});

  const Certificate plain(CertificateBuilder().build().x509());
  EXPECT_EQ(plain.isAC(), 0);
  EXPECT_EQ(plain.isRestricaoCaminho(), 0);
  EXPECT_EQ(plain.getTamanhoRestricaoCaminho(), 0);
  EXPECT_EQ(plain.getHashIdentificadorAutoridade(), "");
}

TEST(ExtensoesCertificado, KeyUsageBitsInTheirOrder) {
  const struct {
    unsigned bits;
    std::vector<std::string> texts;
  } cases[] = {
      {ku::DigitalSignature | ku::NonRepudiation, {"128", "64"}},
      {ku::KeyCertSign | ku::CrlSign, {"4", "2"}},
      {ku::KeyEncipherment | ku::DataEncipherment | ku::KeyAgreement | ku::EncipherOnly | ku::DecipherOnly,
       {"32", "16", "8"}},
  };
  for (const auto& k : cases) {
    const Certificate c(CertificateBuilder().keyUsage(k.bits).build().x509());
    std::vector<std::string> got;
    for (const auto& u : c.usosChave()) got.push_back(u.textoBit);
    EXPECT_EQ(got, k.texts) << k.bits;
  }
  EXPECT_TRUE(Certificate(CertificateBuilder().build().x509()).usosChave().empty());
}

TEST(ExtensoesCertificado, PurposesAndExtendedUsagesComeFromTheExtension) {
  const Certificate c(CertificateBuilder().extendedKeyUsage({"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.4"}).build().x509());
  ASSERT_EQ(c.usosExtendidosChave().size(), 2u);
  EXPECT_EQ(c.usosExtendidosChave()[1].oid, "1.3.6.1.5.5.7.3.4");
  ASSERT_EQ(c.finalidades().size(), 2u);
  EXPECT_EQ(c.finalidades()[0].oid, "1.3.6.1.5.5.7.3.2");
  EXPECT_TRUE(Certificate(CertificateBuilder().build().x509()).finalidades().empty());
}

TEST(ExtensoesCertificado, PoliciesWithTheLastPracticeStatement) {
  const Cert cert = CertificateBuilder()
                        .policies({{"2.16.76.1.2.3.5", {"http://a.test/dpc1.pdf", "http://a.test/dpc2.pdf"}},
                                   {"2.16.76.1.2.104.1", {}}})
                        .build();
  std::vector<qz::Politica> politicas;
  ASSERT_EQ(qz::lerPoliticas(cert.get(), politicas), 2);
  EXPECT_EQ(politicas[0].oid, "2.16.76.1.2.3.5");
  EXPECT_EQ(politicas[0].cps, "http://a.test/dpc2.pdf");
  EXPECT_EQ(politicas[1].cps, "");
  EXPECT_EQ(qz::lerPoliticas(CertificateBuilder().build().get(), politicas), -611);
  EXPECT_EQ(qz::lerPoliticas(nullptr, politicas), -202);
  const Cert broken = CertificateBuilder().extension("2.5.29.32", fromHex("0500")).build();
  EXPECT_EQ(qz::lerPoliticas(broken.get(), politicas), -611);
}
