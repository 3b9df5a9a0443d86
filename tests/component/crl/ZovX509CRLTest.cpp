/*
 * Checks ZovX509CRL, the record read from a revocation list, and decodePemText, which pulls the
 * base64 out of PEM text. A record can come from a DER, PEM or bare-base64 file, from DER bytes,
 * or from an X509_CRL. Every source must give the same fields, which expectStandardFields checks
 * against standardList. Missing or empty files give an empty record, while content that is not a
 * list throws one of two exceptions, depending on whether the PEM markers or the list itself
 * failed.
 */
#include <gtest/gtest.h>

#include "component/crl/DecodePemText.h"
#include "component/crl/ZovX509CRL.h"
#include "tests/component/crl/CrlFixtures.h"

using namespace qz::crltest;
using qz::ZovX509CRL;

namespace {

void expectStandardFields(const ZovX509CRL& r) {
  ASSERT_TRUE(r.temLista());
  EXPECT_EQ(r.dataInicioTexto(), "04/05/2009 13:34:43");  // UTC, not converted to local time
  EXPECT_EQ(r.dataTerminoTexto(), "11/05/2009 13:34:43");
  EXPECT_EQ(r.algoritmoNome(), "SHA1RSA");
  // This OID is SHA-1 with RSA, the algorithm named "SHA1RSA" above.
  EXPECT_EQ(r.algoritmo()->oid(), "1.2.840.113549.1.1.5");
  // versao reports the encoded version, so a v2 list gives 1.
  EXPECT_EQ(r.versao(), 1);
  EXPECT_EQ(r.numero(), 1234);
  ASSERT_TRUE(r.emissor());
  EXPECT_EQ(r.emissor()->cn, "AC Teste Quorzel");
  EXPECT_EQ(r.emissor()->o, "ICP-Brasil");
  EXPECT_EQ(r.emissor()->c, "BR");
  EXPECT_EQ(r.emissor()->ou, "AC Teste");  // the last OU wins
  EXPECT_EQ(r.emissor()->texto, "C = BR\nO = ICP-Brasil\nOU = Secretaria\nOU = AC Teste\nCN = AC Teste Quorzel\n");
  ASSERT_EQ(r.extensoes().size(), 2u);  // authority key identifier and CRL number, in the list's order
  EXPECT_EQ(r.extensoes()[0]->oid(), "2.5.29.35");
  EXPECT_EQ(r.extensoes()[1]->oid(), "2.5.29.20");
}

}  // namespace

TEST(ZovX509CRL, EveryFileFormGivesTheSameRecord) {
  const Crl crl = standardList();
  const Bytes der = crl.der();
  const struct {
    const char* name;
    std::string content;
  } forms[] = {
      {"der.crl", std::string(der.begin(), der.end())},
      {"pem.crl", crl.pem()},
      {"pem-blank-line.crl", "\n" + crl.pem()},
      {"pem-crlf.crl", "-----BEGIN X509 CRL-----\r\n" + crl.base64(64, "\r\n") + "\r\n-----END X509 CRL-----\r\n"},
      {"base64.crl", crl.base64(76, "\r\n")},
      {"base64-one-line.crl", crl.base64()},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    const auto record = ZovX509CRL::fromFile(fixtureFile(form.name, form.content));
    expectStandardFields(record);
    // bytesCodificados gives the DER whatever form the file was in.
    EXPECT_EQ(record.bytesCodificados(), crl.der());
  }
}

TEST(ZovX509CRL, BytesAndContextGiveTheSameRecordAsTheFile) {
  const Crl crl = standardList();
  const auto der = crl.der();
  expectStandardFields(ZovX509CRL(der.data(), der.size()));
  expectStandardFields(ZovX509CRL(crl.get()));
  // A null input gives a record without a list instead of throwing.
  EXPECT_FALSE(ZovX509CRL(nullptr, 0).temLista());
  EXPECT_FALSE(ZovX509CRL(static_cast<const X509_CRL*>(nullptr)).temLista());
}

TEST(ZovX509CRL, TheCopyOutlivesTheOriginal) {
  auto original = std::make_unique<ZovX509CRL>(standardList().get());
  // The copy must hold its own data, since it is read after the original is destroyed.
  const ZovX509CRL copy(*original);
  original.reset();
  expectStandardFields(copy);
}

TEST(ZovX509CRL, WhatIsNotAListIsRefused) {
  const auto cert = authority().der();
  const std::string pkcs7 = "-----BEGIN PKCS7-----\n" + toBase64(cert, 64) + "\n-----END PKCS7-----\n";
  const std::string pemWithoutEnd = "-----BEGIN X509 CRL-----\n" + standardList().base64(64) + "\n";
  // A certificate and a short broken byte string fail as lists, while PKCS7 markers and a PEM with
  // no END line fail on the markers.
  EXPECT_THROW(ZovX509CRL::fromFile(fixtureFile("cert.cer", cert)), qz::ZovX509CRLCreateException);
  EXPECT_THROW(ZovX509CRL::fromFile(fixtureFile("garbage.crl", std::string("\x30\x03\x02\x01", 4))),
               qz::ZovX509CRLCreateException);
  EXPECT_THROW(ZovX509CRL::fromFile(fixtureFile("pkcs7.crl", pkcs7)), qz::ZovX509PemHeaderException);
  EXPECT_THROW(ZovX509CRL::fromFile(fixtureFile("no-end.crl", pemWithoutEnd)), qz::ZovX509PemHeaderException);
  // Checks the message text carried by the marker exception.
  try {
    ZovX509CRL::fromFile(fixtureFile("pkcs7.crl", pkcs7));
  } catch (const qz::ZovX509PemHeaderException& e) {
    EXPECT_STREQ(e.what(), "Erro ao extraindo cabeçalho da lcr");
  }
  const auto der = cert;
  EXPECT_THROW(ZovX509CRL(der.data(), der.size()), qz::ZovX509CRLCreateException);
}

TEST(ZovX509CRL, MissingOrEmptyFileGivesAnEmptyRecord) {
  EXPECT_FALSE(ZovX509CRL::fromFile((scratch() / "nao-existe.crl").string()).temLista());
  EXPECT_FALSE(ZovX509CRL::fromFile(fixtureFile("empty.crl", std::string())).temLista());
  // A folder path is treated like a missing file.
  EXPECT_FALSE(ZovX509CRL::fromFile(scratch().string()).temLista());  // a folder
}

TEST(ZovX509CRL, FieldsFollowTheList) {
  struct Case {
    const char* what;
    CrlBuilder builder;
    std::string algoritmo;
    long versao;
    std::optional<std::int32_t> numero;
    std::string termino;
  };
  // SHA-256 lists give an empty algorithm name and a v1 list gives version 0. A number beyond 32
  // bits gives no number, while negative numbers and INT32_MAX are kept. A list without nextUpdate
  // reports 01/01/1601 00:00:00, and a 2060 date, encoded as GeneralizedTime, reads like any
  // other.
  const Case cases[] = {
      {"sha256 v2 without number", CrlBuilder().issuer(authority()).digest(Digest::Sha256).nextUpdate(utc(2030, 1, 2, 3, 4, 5)), "", 1,
       std::nullopt, "02/01/2030 03:04:05"},
      {"v1 list", CrlBuilder().issuer(authority()).version(1).digest(Digest::Sha1).nextUpdate(utc(2010, 12, 31, 23, 59, 59)),
       "SHA1RSA", 0, std::nullopt, "31/12/2010 23:59:59"},
      {"number beyond 32 bits", CrlBuilder().issuer(authority()).crlNumber(0x100000000LL).noNextUpdate(), "", 1,
       std::nullopt, "01/01/1601 00:00:00"},
      {"negative number", CrlBuilder().issuer(authority()).crlNumber(-5), "", 1, -5, ""},
      {"largest number", CrlBuilder().issuer(authority()).crlNumber(2147483647), "", 1, 2147483647, ""},
      {"generalized time", CrlBuilder().issuer(authority()).nextUpdate(utc(2060, 6, 7, 8, 9, 10)), "", 1, std::nullopt,
       "07/06/2060 08:09:10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ZovX509CRL r(c.builder.build().get());
    EXPECT_EQ(r.algoritmoNome(), c.algoritmo);
    EXPECT_EQ(r.versao(), c.versao);
    EXPECT_EQ(r.numero(), c.numero);
    // An empty termino skips the end-date check for that case.
    if (!c.termino.empty()) {
      EXPECT_EQ(r.dataTerminoTexto(), c.termino);
    }
  }
}

TEST(ZovX509CRL, IssuerWithoutRecognisedComponentsHasAnEmptySummary) {
  const Cert odd = CertificateBuilder().subject(Name().add("serialNumber", "123").add("title", "Chefe")).build();
  const ZovX509CRL r(CrlBuilder().issuer(odd).build().get());
  ASSERT_TRUE(r.emissor());
  EXPECT_EQ(r.emissor()->texto, "");
  // textoCompleto spells each attribute by its dotted OID and joins them with ", ", even when
  // texto holds none of the known keys.
  EXPECT_EQ(r.emissor()->textoCompleto, "2.5.4.5=123, 2.5.4.12=Chefe");
}

TEST(DecodePemText, MarkersAndBareBase64) {
  EXPECT_EQ(qz::decodePemText("AQID"), (std::vector<std::uint8_t>{1, 2, 3}));
  // Text after the END marker is ignored.
  EXPECT_EQ(qz::decodePemText("-----BEGIN X509 CRL-----\nAQID\n-----END X509 CRL-----\ntrailer AAAA"),
            (std::vector<std::uint8_t>{1, 2, 3}));
  // "BEGIN" at the very start is not a marker: the text is decoded as it is.
  EXPECT_NO_THROW(qz::decodePemText("BEGIN"));
  // Anything before the BEGIN marker makes the whole text be refused.
  EXPECT_THROW(qz::decodePemText("x-----BEGIN CERTIFICATE-----\nAQID\n-----END CERTIFICATE-----"),
               qz::ZovX509PemHeaderException);
  // Empty input decodes to no bytes.
  EXPECT_TRUE(qz::decodePemText("").empty());
}
