// The timestamp record over whole tokens: the token's own signature, its certificate, the content
// walk, the time texts and the imprint comparison.
#include <gtest/gtest.h>

#include "component/timestamps/CarimboTempo.h"
#include "platform/store/CertStore.h"
#include "tests/component/timestamps/TimestampFixtures.h"
#include "tests/platform/time/ScopedTimeZone.h"

using namespace qz::carimbotest;
using qz::CarimboTempo;
using qz::testpki::bytesOf;
using qz::testpki::Digest;
using qz::testpki::IcpHierarchy;
using qz::testpki::TimestampBuilder;
namespace der = qz::testpki::der;

namespace {

// The same text the fixture's reference builder digests into its SHA-1 imprint, so confereHash
// over these bytes matches the reference token.
const Bytes kAssinatura = bytesOf("valor da assinatura");

// Parses and checks a whole token on each call; tests read a fresh record for each comparison,
// because confereHash stores its answer in status().
CarimboTempo ler(const Bytes& token) { return CarimboTempo(bytesDe(token)); }

// Looks through the current user's "addressbook" store for an exact thumbprint text match; a store
// that cannot be opened counts as absent.
bool naAgenda(const std::string& thumbprintHex) {
  const auto agenda = qz::store::CertStore::open(qz::store::StoreLocation::CurrentUser, "addressbook");
  if (!agenda) return false;
  for (const auto& c : agenda->certificates()) {
    if (qz::store::thumbprintHex(c.thumbprint) == thumbprintHex) return true;
  }
  return false;
}

// A token over exactly these TSTInfo bytes, signed by the test authority.
Bytes tokenSobre(const Bytes& tstInfo) {
  // The override puts these TSTInfo bytes in verbatim under a valid signature of the test
  // authority, so a failure comes from the content walk and not from the signature check.
  return TimestampBuilder().tsa(IcpHierarchy::shared().tsa).tstInfoOverride(tstInfo).token();
}

}  // namespace

TEST(CarimboTempo, ReadsTheReferenceToken) {
  // POSIX zone "<-03>3" is a fixed three hours west of UTC with no daylight time, so dataCalculada
  // is dataUTC minus three hours: 13:34:43 becomes 10:34:43.
  qz::timefmt::test::ScopedTimeZone fuso("<-03>3");
  const auto carimbo = ler(referencia().token());
  ASSERT_EQ(carimbo.status(), 1);
  ASSERT_NE(carimbo.info(), nullptr);
  EXPECT_EQ(carimbo.info()->versao, 1);
  // Only the low 32 bits of the serial content 01 02 03 04 05 are kept, giving 0x02030405.
  EXPECT_EQ(carimbo.info()->numeroSerial, 0x02030405u);
  EXPECT_EQ(carimbo.info()->accuracySegundos, 1);
  EXPECT_FALSE(carimbo.info()->ordering);
  EXPECT_EQ(carimbo.info()->nonce, 42);
  EXPECT_EQ(carimbo.info()->politica, "2.16.76.1.7.1.99.1");
  // The genTime text 20090504133443Z is shown as day/month/year with whole seconds.
  EXPECT_EQ(carimbo.dataUTC(), "04/05/2009 13:34:43");
  EXPECT_EQ(carimbo.dataCalculada(), "04/05/2009 10:34:43");
  ASSERT_NE(carimbo.certificadoCarimbadora(), nullptr);
  EXPECT_EQ(carimbo.certificadoCarimbadora()->idCertificado(), IcpHierarchy::shared().tsa.thumbprint());
}

TEST(CarimboTempo, GenerationTimeWithAndWithoutFractions) {
  qz::timefmt::test::ScopedTimeZone fuso("<-03>3");
  // Fractions of a second are dropped from both texts, while dataGeracao keeps the genTime text
  // exactly as it was written.
  for (const char* genTime : {"20090504133443Z", "20090504133443.5Z", "20090504133443.123456Z"}) {
    SCOPED_TRACE(genTime);
    const auto carimbo = ler(referencia().genTimeText(genTime).token());
    ASSERT_EQ(carimbo.status(), 1);
    EXPECT_EQ(carimbo.info()->dataGeracao, genTime);
    EXPECT_EQ(carimbo.dataUTC(), "04/05/2009 13:34:43");
    EXPECT_EQ(carimbo.dataCalculada(), "04/05/2009 10:34:43");
  }
  // A time that is no instant leaves both texts empty; the token itself is good.
  const auto semHora = ler(referencia().genTimeText("2009").token());
  EXPECT_EQ(semHora.status(), 1);
  EXPECT_EQ(semHora.dataUTC(), "");
  EXPECT_EQ(semHora.dataCalculada(), "");
}

TEST(CarimboTempo, ImprintComparedUnderItsOwnAlgorithm) {
  const Bytes outra = bytesOf("outra assinatura");
  struct Caso {
    const char* nome;
    Bytes tstInfo;
  };
  // Builds a TSTInfo with any imprint algorithm identifier, for algorithms the builder's Digest
  // does not offer.
  auto comImprint = [](const char* oid, const Bytes& hash) {
    CamposTstInfo c;
    c.imprint = der::seq({der::algorithm(oid), der::octetString(hash)});
    return c.montar();
  };
  // Each imprint is the digest of kAssinatura under its own algorithm, so a match needs
  // confereHash to hash with that same algorithm; the second case omits the NULL parameters.
  const Caso casos[] = {
      {"SHA-1", referencia().imprintOf(Digest::Sha1, kAssinatura).tstInfo()},
      {"SHA-1 without NULL", referencia().imprintOf(Digest::Sha1, kAssinatura).imprintNullParams(false).tstInfo()},
      {"SHA-256", referencia().imprintOf(Digest::Sha256, kAssinatura).tstInfo()},
      {"SHA-384", comImprint("2.16.840.1.101.3.4.2.2", digestPorNome("SHA384", kAssinatura))},
      {"SHA-512", comImprint("2.16.840.1.101.3.4.2.3", digestPorNome("SHA512", kAssinatura))},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const Bytes token = tokenSobre(c.tstInfo);
    auto igual = ler(token);
    ASSERT_EQ(igual.status(), 1);
    EXPECT_EQ(igual.confereHash(bytesDe(kAssinatura)), 1);
    EXPECT_EQ(igual.status(), 1);

    // A fresh record, because the mismatch below also rewrites status().
    auto diferente = ler(token);
    EXPECT_EQ(diferente.confereHash(bytesDe(outra)), -30011);
    EXPECT_EQ(diferente.status(), -30011);
    ASSERT_NE(diferente.info(), nullptr);  // the content stays readable after a mismatch
    // After a mismatch the parsed imprint stays the same as it is in a record that matched.
    EXPECT_EQ(diferente.info()->hashTsa, igual.info()->hashTsa);
  }
}

TEST(CarimboTempo, TextComparisonIsExactAndCaseSensitive) {
  const Bytes token = referencia().token();
  // A SHA-1 digest is 20 bytes, which is 40 hex characters, so substr(0, 39) is one character
  // short.
  const std::string hex = qz::testpki::toHex(qz::testpki::sha1Of(kAssinatura));
  std::string minusculo = hex;
  for (char& ch : minusculo) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

  auto exato = ler(token);
  EXPECT_EQ(exato.confereHash(hex), 1);
  EXPECT_EQ(exato.status(), 1);
  // Whether the text is lowercased, short, one character too long or empty, each gives -30011, and
  // that value also becomes the status.
  for (const std::string& texto : {minusculo, hex.substr(0, 39), hex + "0", std::string()}) {
    SCOPED_TRACE(texto);
    auto carimbo = ler(token);
    EXPECT_EQ(carimbo.confereHash(texto), -30011);
    EXPECT_EQ(carimbo.status(), -30011);
  }
}

// Damage to either the signature value or the signed content gives -30029 and no parsed content,
// yet the certificate from the token's set is still exposed.
TEST(CarimboTempo, TamperedTokenFailsButKeepsTheAuthorityCertificate) {
  const Bytes token = referencia().token();
  struct Caso {
    const char* nome;
    Bytes token;
  };
  const Caso casos[] = {
      {"signature value", qz::testpki::cmsCorruptSignature(token, 0)},
      {"signed content", qz::testpki::cmsCorruptContent(token)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    auto carimbo = ler(c.token);
    EXPECT_EQ(carimbo.status(), -30029);
    EXPECT_EQ(carimbo.info(), nullptr);
    EXPECT_EQ(carimbo.dataUTC(), "");
    EXPECT_EQ(carimbo.dataCalculada(), "");
    ASSERT_NE(carimbo.certificadoCarimbadora(), nullptr);
    EXPECT_EQ(carimbo.certificadoCarimbadora()->idCertificado(), IcpHierarchy::shared().tsa.thumbprint());
    // Nothing to compare without content; the failure code stays.
    EXPECT_EQ(carimbo.confereHash(bytesDe(kAssinatura)), -30011);
    EXPECT_EQ(carimbo.status(), -30029);
  }
}

// These tokens carry valid signatures over bad TSTInfo bytes, so only the walk rejects them with
// -30035; the certificate is still kept. An MD5 imprint is rejected here and not only at
// comparison time.
TEST(CarimboTempo, MalformedTstInfoInAWellSignedToken) {
  const Bytes bom = referencia().tstInfo();
  struct Caso {
    const char* nome;
    Bytes tstInfo;
  };
  const Caso casos[] = {
      {"empty SEQUENCE", der::seq({})},
      {"garbage", bytesOf("isto nao e um TSTInfo")},
      {"cut in half", Bytes(bom.begin(), bom.begin() + static_cast<std::ptrdiff_t>(bom.size() / 2))},
      {"last byte missing", Bytes(bom.begin(), bom.end() - 1)},
      {"imprint of MD5", [] {
         CamposTstInfo c;
         c.imprint = der::seq({der::algorithm("1.2.840.113549.2.5"), der::octetString(Bytes(16, 1))});
         return c.montar();
       }()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto carimbo = ler(tokenSobre(c.tstInfo));
    EXPECT_EQ(carimbo.status(), -30035);
    EXPECT_EQ(carimbo.info(), nullptr);
    EXPECT_EQ(carimbo.dataUTC(), "");
    EXPECT_NE(carimbo.certificadoCarimbadora(), nullptr);
  }
}

// Each of these fails before any certificate is taken, giving -30007 and a null certificate; a
// signed token with an empty certificate set falls in this group too.
TEST(CarimboTempo, UndecodableTokens) {
  const Bytes token = referencia().token();
  struct Caso {
    const char* nome;
    Bytes token;
  };
  const Caso casos[] = {
      {"empty", {}},
      {"garbage", bytesOf("carimbo")},
      {"truncated", Bytes(token.begin(), token.begin() + static_cast<std::ptrdiff_t>(token.size() - 10))},
      {"no certificates", qz::testpki::cmsSetCertificates(token, {})},
      {"data, not signed data", der::seq({der::oid("1.2.840.113549.1.7.1"), der::explicitTag(0, der::octetString({1}))})},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto carimbo = ler(c.token);
    EXPECT_EQ(carimbo.status(), -30007);
    EXPECT_EQ(carimbo.info(), nullptr);
    EXPECT_EQ(carimbo.certificadoCarimbadora(), nullptr);
  }
  // The pointer-and-length constructor with a null pointer and a nonzero length gives the same
  // code.
  EXPECT_EQ(CarimboTempo(nullptr, 10).status(), -30007);
}

TEST(CarimboTempo, FirstCertificateIsKeptSignerCertificateVerifies) {
  const auto& h = IcpHierarchy::shared();
  const Bytes token = referencia().token();

  // The authority's certificate second: the token still verifies, the first one is kept.
  const auto rootFirst = ler(qz::testpki::cmsSetCertificates(token, {h.root, h.tsa}));
  EXPECT_EQ(rootFirst.status(), 1);
  ASSERT_NE(rootFirst.certificadoCarimbadora(), nullptr);
  EXPECT_EQ(rootFirst.certificadoCarimbadora()->idCertificado(), h.root.thumbprint());

  // Without the signer's certificate the signature cannot verify.
  const auto semAssinante = ler(qz::testpki::cmsSetCertificates(token, {h.root}));
  EXPECT_EQ(semAssinante.status(), -30029);
  ASSERT_NE(semAssinante.certificadoCarimbadora(), nullptr);
  EXPECT_EQ(semAssinante.certificadoCarimbadora()->idCertificado(), h.root.thumbprint());
}

TEST(CarimboTempo, AuthorityCertificateLandsInTheAddressBook) {
  const auto& h = IcpHierarchy::shared();
  // Turns the thumbprint text into the store's key; the test cannot go on if it does not parse.
  const auto tp = qz::store::thumbprintFromFileStem(h.tsa.thumbprint());
  ASSERT_TRUE(tp.has_value());
  // The store is per user and lasts beyond the process, so the check at the next step needs any
  // earlier copy removed.
  if (auto agenda = qz::store::CertStore::open(qz::store::StoreLocation::CurrentUser, "addressbook")) {
    agenda->removeCertificate(*tp);  // when earlier tests of the same process put it there
  }
  ASSERT_FALSE(naAgenda(h.tsa.thumbprint()));
  // Read before the signature is checked: a token that fails still registers it.
  const auto falho = ler(qz::testpki::cmsCorruptSignature(referencia().token(), 0));
  EXPECT_EQ(falho.status(), -30029);
  EXPECT_TRUE(naAgenda(h.tsa.thumbprint()));
  // Reading it again replaces the copy.
  const auto bom = ler(referencia().token());
  EXPECT_EQ(bom.status(), 1);
  const auto agenda = qz::store::CertStore::open(qz::store::StoreLocation::CurrentUser, "addressbook");
  ASSERT_TRUE(agenda.has_value());
  EXPECT_TRUE(agenda->containsCertificate(*tp));
}
