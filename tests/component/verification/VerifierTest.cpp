/*
 * Tests the signature verifier end to end on files and in-memory texts, and checks the status
 * codes it returns and the records it fills for each signer. Most tests install the trust setup,
 * build a CMS message with the fixture helpers, write it to the test folder and verify it. They
 * then read the results back through recordCount and recordAt. A Verifier keeps the records of its
 * last successful call, so a test can reuse one instance across calls and check which calls
 * replace the records and which leave them as they were.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "component/timestamps/CarimboTempo.h"
#include "component/verification/Verifier.h"
#include "platform/crypt/Sha1.h"
#include "tests/component/verification/VerificationFixture.h"

using namespace qz::vtest;
using qz::Verifier;

namespace {

// Marks the text as UTF-16LE with the FF FE byte order mark and widens each char by appending a
// zero byte. This only gives valid UTF-16 for ASCII input; for example "AB" becomes FF FE 41 00 42
// 00.
std::string utf16le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// Shared expectations for the two-signer message from doisAssinantes, reused to show that each
// accepted input form yields the same records. ASSERT_EQ in a void helper only returns from this
// helper, so the caller keeps running after a count mismatch.
void expectTwoSigners(const Verifier& v) {
  ASSERT_EQ(v.recordCount(), 2);
  const auto* a = v.recordAt(0);
  const auto* b = v.recordAt(1);
  EXPECT_EQ(a->nomeArquivo, "contrato.pdf");
  EXPECT_EQ(a->descricao, "Contrato");
  EXPECT_EQ(a->dataUTC, "04/05/2009 13:34:43");
  EXPECT_EQ(a->dataCalculada, "04/05/2009 10:34:43");  // Sao Paulo, three hours behind UTC
  EXPECT_EQ(b->nomeArquivo, "contrato-empresa.pdf");
  EXPECT_EQ(b->descricao, "Aceite");
  EXPECT_EQ(b->dataUTC, "02/01/2010 01:02:03");
  EXPECT_EQ(b->dataCalculada, "01/01/2010 23:02:03");  // the date changes crossing midnight
  for (const auto* r : {a, b}) {
    EXPECT_EQ(r->statusAssinatura, 1);
    EXPECT_EQ(r->statusCertificado, 1);
    EXPECT_EQ(r->statusCadeia, 0);
    EXPECT_EQ(r->hashDocumentoOriginal, qz::crypt::sha1Texto(conteudo().data(), conteudo().size()));
  }
  EXPECT_EQ(a->hash, pki().ecpf.thumbprint());
  EXPECT_EQ(b->hash, pki().ecnpj.thumbprint());
  // Only the first record carries the embedded content; the second signer's record leaves arquivo
  // empty although both share the same document hash.
  EXPECT_EQ(a->arquivo, conteudo());
  EXPECT_TRUE(b->arquivo.empty());
  EXPECT_EQ(v.crlCount(), 4);  // 2 signers x 2 lists
}

}  // namespace

TEST(Verifier, TwoSignersEachWithTheirOwnRecord) {
  instalarConfianca();
  Verifier v;
  // A return of 1 is the success value that every passing verify call in these tests expects.
  ASSERT_EQ(v.verifyFile(gravar("dois.p7s", doisAssinantes()), "", 0), 1);
  expectTwoSigners(v);
  // The signers' certificates went into the address book, so they can be found by thumbprint.
  auto book = qz::store::CertStore::open(qz::store::StoreLocation::CurrentUser, "addressbook");
  EXPECT_TRUE(book->containsCertificate(*qz::store::sha1Of(pki().ecpf.der())));
  // The record count stays at 2 rather than growing to 4, so a new verification replaces the
  // previous records instead of adding to them.
  ASSERT_EQ(v.verifyFile(gravar("dois.p7s", doisAssinantes()), "", 0), 1);  // again: the same records
  expectTwoSigners(v);
}

// Each text encoding of the DER message must give the same result as the DER file. A PEM wrapper
// labelled as a revocation list is accepted here, while the PKCS7-labelled wrapper in FileErrors
// is refused.
TEST(Verifier, TextFormsVerifyLikeTheDerFile) {
  instalarConfianca();
  const Bytes der = doisAssinantes();
  const struct {
    const char* what;
    std::string text;
  } forms[] = {
      {"base64 one line", toBase64(der)},
      {"base64 with CRLF", toBase64(der, 76, "\r\n")},
      {"utf-16 base64", utf16le(toBase64(der, 64, "\r\n"))},
      {"pem markers of a list", "-----BEGIN X509 CRL-----\n" + toBase64(der, 64) + "\n-----END X509 CRL-----\n"},
  };
  for (const auto& f : forms) {
    // SCOPED_TRACE names the failing form in the output, because all forms run through the same
    // assertions.
    SCOPED_TRACE(f.what);
    Verifier v;
    ASSERT_EQ(v.verifyFile(gravarTexto("texto.p7s", f.text), "", 0), 1);
    expectTwoSigners(v);
  }
}

TEST(Verifier, FileErrors) {
  instalarConfianca();
  Verifier v;
  ASSERT_EQ(v.verifyFile(gravar("dois.p7s", doisAssinantes()), "", 0), 1);
  EXPECT_EQ(v.verifyFile("", "", 0), -401);
  EXPECT_EQ(v.recordCount(), 2);  // an empty path touches nothing
  // A path that cannot be read returns the same -401 as an empty path. Unlike the empty path, it
  // also clears the earlier records and lists.
  EXPECT_EQ(v.verifyFile((pasta() / "nao-existe.p7s").string(), "", 0), -401);
  EXPECT_EQ(v.recordCount(), 0);
  EXPECT_EQ(v.crlCount(), 0);
  // An existing but empty file also gives -401, not the -30002 returned for content that is not a
  // signature.
  EXPECT_EQ(v.verifyFile(gravar("vazio.p7s", {}), "", 0), -401);
  EXPECT_EQ(v.verifyFile(gravarTexto("texto.txt", "isto não é uma assinatura"), "", 0), -30002);
  const std::string pkcs7 = "-----BEGIN PKCS7-----\n" + toBase64(doisAssinantes(), 64) + "\n-----END PKCS7-----\n";
  EXPECT_EQ(v.verifyFile(gravarTexto("armadura.p7s", pkcs7), "", 0), -30002);
  EXPECT_EQ(v.verifyFile(gravar("cert.cer", pki().ecpf.der()), "", 0), -30002);
  CmsOptions none;
  // A message without any signer still verifies with 1, but it produces zero records.
  EXPECT_EQ(v.verifyFile(gravar("sem.p7s", cmsSign(conteudo(), none)), "", 0), 1);
  EXPECT_EQ(v.recordCount(), 0);
}

TEST(Verifier, AlteredContentAndAlteredSignature) {
  instalarConfianca();
  CmsOptions o;
  o.signers = {assinante(pki().ecpf, "a.txt", "", utc(2020, 1, 1))};
  o.crls = listasCorrentes();
  const Bytes p7s = cmsSign(conteudo(), o);
  Verifier v;
  // Only the content is corrupted, so the signature check fails with -30011 while the certificate
  // is still found and judged.
  ASSERT_EQ(v.verifyFile(gravar("conteudo.p7s", cmsCorruptContent(p7s)), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30011);
  EXPECT_EQ(v.recordAt(0)->statusCertificado, 1);  // still judged
  EXPECT_EQ(v.recordAt(0)->hash, pki().ecpf.thumbprint());

  // Corrupting signer 0's signature value gives -30029. The certificate and chain then stay at -2
  // and no thumbprint is recorded, so this failure stops processing before the certificate is
  // looked at.
  ASSERT_EQ(v.verifyFile(gravar("assinatura.p7s", cmsCorruptSignature(p7s, 0)), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30029);
  EXPECT_EQ(v.recordAt(0)->statusCertificado, -2);
  EXPECT_EQ(v.recordAt(0)->statusCadeia, -2);
  EXPECT_EQ(v.recordAt(0)->hash, "");
}

// The trust setup is not installed here. The message leaves out the signer's certificate, which
// gives -30007 and leaves the certificate unjudged.
TEST(Verifier, MissingSignerCertificate) {
  CmsOptions o;
  o.signers = {assinante(pki().ecpf, "a.txt", "", utc(2020, 1, 1))};
  o.signers[0].includeCertificate = false;
  Verifier v;
  ASSERT_EQ(v.verifyFile(gravar("semcert.p7s", cmsSign(conteudo(), o)), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30007);
  EXPECT_EQ(v.recordAt(0)->statusCertificado, -2);
  EXPECT_EQ(v.recordAt(0)->hash, "");
  // With another certificate at the signer's index, that certificate is judged.
  o.certificates = std::vector<Cert>{pki().ecnpj};
  ASSERT_EQ(v.verifyFile(gravar("outro.p7s", cmsSign(conteudo(), o)), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30007);
  EXPECT_EQ(v.recordAt(0)->hash, pki().ecnpj.thumbprint());
}

TEST(Verifier, SignerWithoutAttributes) {
  CmsOptions o;
  CmsSigner s;
  s.cert = pki().ecpf;
  // Without a signing time the signed attributes are absent, so the file name and both dates stay
  // empty while the signature itself still verifies.
  s.signingTime = false;
  o.signers = {s};
  Verifier v;
  ASSERT_EQ(v.verifyFile(gravar("nu.p7s", cmsSign(conteudo(), o)), "", 0), 1);
  const auto* r = v.recordAt(0);
  EXPECT_EQ(r->statusAssinatura, 1);
  EXPECT_EQ(r->nomeArquivo, "");
  EXPECT_EQ(r->dataUTC, "");
  EXPECT_EQ(r->dataCalculada, "");
  // No revocation list anywhere: the certificate is not revoked as far as anyone can tell.
  EXPECT_EQ(r->statusCertificado, -608);
}

TEST(Verifier, NoListAvailableGivesUnknownRevocation) {
  instalarConfianca();
  CmsOptions o;
  o.signers = {assinante(pki().ecpf, "a.txt", "", utc(2020, 1, 1))};
  Verifier v;
  ASSERT_EQ(v.verifyFile(gravar("semlcr.p7s", cmsSign(conteudo(), o)), "", 0), 1);
  // Trust is installed but the message carries no revocation lists, so the certificate gets -705
  // and the chain gets 64.
  EXPECT_EQ(v.recordAt(0)->statusCertificado, -705);
  EXPECT_EQ(v.recordAt(0)->statusCadeia, 64);
}

TEST(Verifier, ExpiredCertificateJudgedNow) {
  instalarConfianca();
  // The certificate was valid from 2015 to 2016 and the signing time of mid-2015 lies inside that
  // window. It is still judged at the current time because there is no timestamp.
  const Cert expirado = pki().ecpfBuilder().validity(utc(2015, 1, 1), utc(2016, 1, 1)).build();
  CmsOptions o;
  o.signers = {assinante(expirado, "a.txt", "", utc(2015, 6, 1))};
  o.crls = listasCorrentes();
  Verifier v;
  ASSERT_EQ(v.verifyFile(gravar("expirado.p7s", cmsSign(conteudo(), o)), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->statusCertificado, -903);
  // Only the low bit of the chain status is checked, so other bits may be set as well.
  EXPECT_EQ(v.recordAt(0)->statusCadeia & 1, 1);
}

TEST(Verifier, DetachedSignatures) {
  instalarConfianca();
  CmsOptions o;
  o.detached = true;
  o.signers = {assinante(pki().ecpf, "a.txt", "", utc(2020, 1, 1))};
  o.crls = listasCorrentes();
  const std::string p7s = gravar("destacada.p7s", cmsSign(conteudo(), o));
  const std::string original = gravar("original.txt", conteudo());
  Bytes alterado = conteudo();
  // Flipping the lowest bit of the first byte is enough to break the signed digest.
  alterado[0] ^= 1;
  Verifier v;
  // The third argument 1 selects detached mode, in which the second argument is the path of the
  // original document.
  ASSERT_EQ(v.verifyFile(p7s, original, 1), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, 1);
  EXPECT_TRUE(v.recordAt(0)->arquivo.empty());
  // In detached mode the record carries neither the content nor the original document's hash,
  // unlike the attached records in expectTwoSigners.
  EXPECT_EQ(v.recordAt(0)->hashDocumentoOriginal, "");
  EXPECT_EQ(v.recordAt(0)->statusCertificado, 1);

  ASSERT_EQ(v.verifyFile(p7s, gravar("alterado.txt", alterado), 1), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30011);
  EXPECT_EQ(v.recordAt(0)->statusCertificado, 1);

  // A missing original file is treated as empty content, so this call still returns 1 but the
  // signature fails.
  ASSERT_EQ(v.verifyFile(p7s, (pasta() / "sumiu.txt").string(), 1), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30011);  // an empty original

  // An empty original path in detached mode is refused with -401 before any record is replaced.
  EXPECT_EQ(v.verifyFile(p7s, "", 1), -401);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30011);  // untouched

  // Verified as attached, a detached signature has no content to check.
  ASSERT_EQ(v.verifyFile(p7s, "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30007);
}

TEST(Verifier, MemoryTexts) {
  instalarConfianca();
  const Bytes der = doisAssinantes();
  Verifier v;
  // The default memory format 0 reads the message as hex text, and the lowercase run below shows
  // that letter case does not matter.
  ASSERT_EQ(v.verifyMemory(toHex(der), "", 0), 1);
  expectTwoSigners(v);
  std::string lower = toHex(der);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_EQ(v.verifyMemory(lower, "", 0), 1);
  EXPECT_EQ(v.recordCount(), 2);
  // A single non-hex character anywhere fails the whole text with -801.
  EXPECT_EQ(v.verifyMemory(toHex(der) + "G", "", 0), -801);
  EXPECT_EQ(v.verifyMemory("", "", 0), -30025);
  // "00" decodes to a single zero byte, which is not a CMS message, and returns -30020. Empty text
  // returns -30025.
  EXPECT_EQ(v.verifyMemory("00", "", 0), -30020);

  // Format 2 is refused with -30027 and the format stays at its earlier value of 0.
  EXPECT_EQ(v.setMemoryFormat(2), -30027);
  EXPECT_EQ(v.memoryFormat(), 0);
  ASSERT_EQ(v.setMemoryFormat(1), 1);
  ASSERT_EQ(v.verifyMemory(toBase64(der, 76, "\r\n"), "", 0), 1);
  expectTwoSigners(v);
  // In base64 format a character outside the alphabet gives -803, the base64 counterpart of the
  // hex -801.
  EXPECT_EQ(v.verifyMemory("*" + toBase64(der), "", 0), -803);

  // Detached: the original is the text's own bytes.
  CmsOptions o;
  o.detached = true;
  o.signers = {assinante(pki().ecpf, "", "", utc(2020, 1, 1))};
  const Bytes abc = cmsSign(bytesOf("ABCDEF"), o);
  // In memory detached mode the second argument is the original content itself, not a path.
  // "ABCDEG" differs from the signed "ABCDEF" only in its last byte.
  ASSERT_EQ(v.verifyMemory(toBase64(abc), "ABCDEF", 1), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, 1);
  ASSERT_EQ(v.verifyMemory(toBase64(abc), "ABCDEG", 1), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30011);
  // An empty original in memory detached mode returns -30025 as a call error, while an empty
  // original file gave a record with -30011.
  EXPECT_EQ(v.verifyMemory(toBase64(abc), "", 1), -30025);

  // From memory, an attached signer that fails for another reason never reaches its certificate.
  CmsOptions sem;
  sem.signers = {assinante(pki().ecpf, "", "", utc(2020, 1, 1))};
  sem.signers[0].includeCertificate = false;
  sem.certificates = std::vector<Cert>{pki().ecpf};
  // The signer omits its certificate and cmsSetCertificates then empties the message's certificate
  // set, so no certificate exists at any position.
  const Bytes semCert = cmsSetCertificates(cmsSign(conteudo(), sem), {});
  ASSERT_EQ(v.verifyMemory(toBase64(semCert), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30007);
  EXPECT_EQ(v.recordAt(0)->statusCertificado, -2);
}

TEST(Verifier, ExtractingTheDocument) {
  instalarConfianca();
  Verifier v;
  const std::string p7s = gravar("dois.p7s", doisAssinantes());
  const auto saida = pasta() / "saida.txt";
  // The last argument decides whether an existing output file may be overwritten. With 1 the
  // embedded content is written out.
  EXPECT_EQ(v.extractDocument(p7s, saida.string(), 2, false, 1), 1);
  EXPECT_EQ(readFile(saida), conteudo());
  writeFile(saida, bytesOf("anterior"));
  // With 0 and a file already present the call returns -30008 and leaves the old bytes in place.
  EXPECT_EQ(v.extractDocument(p7s, saida.string(), 2, false, 0), -30008);
  EXPECT_EQ(readFile(saida), bytesOf("anterior"));
  EXPECT_EQ(v.extractDocument(p7s, saida.string(), 2, false, 1), 1);
  EXPECT_EQ(readFile(saida), conteudo());

  // Verify first: the second signer's signature value was altered.
  const std::string ruim = gravar("ruim.p7s", cmsCorruptSignature(doisAssinantes(), 1));
  const auto nada = pasta() / "nada.txt";
  // The fourth argument true verifies before extracting. A corrupted second signer makes the whole
  // call fail with -30029 and no output file is created.
  EXPECT_EQ(v.extractDocument(ruim, nada.string(), 2, true, 1), -30029);
  EXPECT_FALSE(std::filesystem::exists(nada));
  EXPECT_EQ(v.extractDocument("", nada.string(), 2, false, 1), -401);
  // An output path inside folders that do not exist returns -30016; no folders are created.
  EXPECT_EQ(v.extractDocument(p7s, (pasta() / "sem" / "pasta" / "x.txt").string(), 2, false, 1), -30016);
}

TEST(Verifier, DetachedOrAttached) {
  CmsOptions o;
  o.detached = true;
  o.signers = {assinante(pki().ecpf, "", "", utc(2020, 1, 1))};
  Verifier v;
  // isDetachedFile returns 1 only for a message without embedded content; an attached message
  // returns -30043.
  EXPECT_EQ(v.isDetachedFile(gravar("d.p7s", cmsSign(conteudo(), o))), 1);
  EXPECT_EQ(v.isDetachedFile(gravar("a.p7s", doisAssinantes())), -30043);
  EXPECT_EQ(v.isDetachedFile(gravarTexto("t.txt", "texto comum")), -30002);
  EXPECT_EQ(v.isDetachedFile(""), -401);
}

namespace {

// Stamps signer 0: it takes that signer's signature value, builds a TSA token whose SHA-256
// imprint covers it, and attaches the token as an unsigned attribute. With imprintCerto false the
// imprint covers unrelated bytes, so the token is well formed but stamps something else.
Bytes carimbar(const Bytes& p7s, Instant quando, bool imprintCerto = true) {
  const Bytes assinatura = cmsSignatureValue(p7s, 0);
  const Bytes token = TimestampBuilder()
                          .tsa(pki().tsa)
                          .imprintOf(Digest::Sha256, imprintCerto ? assinatura : bytesOf("outra coisa"))
                          .genTime(quando)
                          .token();
  return cmsAttachTimestamp(p7s, 0, token);
}

}  // namespace

TEST(Verifier, TimestampIsFoundAfterAnotherUnsignedAttribute) {
  instalarConfianca();
  CmsOptions o;
  o.signers = {assinante(pki().ecpf, "a.txt", "", utc(2020, 1, 1))};
  o.crls = listasCorrentes();
  Bytes p7s = cmsSign(conteudo(), o);
  // An unrelated unsigned attribute is added first, so the timestamp is not the first unsigned
  // attribute of the signer.
  Attribute outro{"1.2.3.4.5", {fromHex("0500")}};
  p7s = cmsAddUnsignedAttribute(p7s, 0, outro);
  p7s = carimbar(p7s, utc(2021, 3, 4, 5, 6, 7));
  Verifier v;
  ASSERT_EQ(v.verifyFile(gravar("carimbado.p7s", p7s), "", 0), 1);
  const auto* r = v.recordAt(0);
  ASSERT_EQ(r->temCarimbo, 1);
  ASSERT_TRUE(r->carimbo);
  EXPECT_EQ(r->carimbo->status(), 1);
  // The token's generation time is reported in the same dd/mm/yyyy hh:mm:ss UTC form as the
  // signing time.
  EXPECT_EQ(r->carimbo->dataUTC(), "04/03/2021 05:06:07");
  EXPECT_EQ(r->statusAssinatura, 1);

  // The bad-imprint token fails on its own with -30011 and does not change the call's return
  // value.
  ASSERT_EQ(v.verifyFile(gravar("errado.p7s", carimbar(cmsSign(conteudo(), o), utc(2021, 3, 4), false)), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->carimbo->status(), -30011);  // the token stamps another signature
}

TEST(Verifier, ExpiredCertificateJudgedAtItsTimestamp) {
  instalarConfianca();
  const Cert expirado = pki().ecpfBuilder().validity(utc(2015, 1, 1), utc(2016, 1, 1)).build();
  CmsOptions o;
  o.signers = {assinante(expirado, "a.txt", "", utc(2015, 6, 1))};
  // Lists current at the time of the stamp, carried in the message.
  o.crls = {pki().crlBuilder().thisUpdate(utc(2015, 5, 1)).nextUpdate(utc(2015, 7, 1)).build(),
            pki().rootCrlBuilder().thisUpdate(utc(2015, 5, 1)).nextUpdate(utc(2015, 7, 1)).build()};
  const Bytes p7s = carimbar(cmsSign(conteudo(), o), utc(2015, 6, 1, 12));
  Verifier v;
  ASSERT_EQ(v.verifyFile(gravar("expirado.p7s", p7s), "", 0), 1);
  EXPECT_EQ(v.recordAt(0)->carimbo->status(), 1);
  EXPECT_EQ(v.recordAt(0)->statusCertificado, 1);  // no longer expired: judged when it was stamped
}

TEST(Verifier, RealDetachedSignatureFromOutside) {
  // The data folder can be moved with the QUORZEL_TEST_DATA environment variable; otherwise a path
  // relative to the working directory is used.
  const char* data = std::getenv("QUORZEL_TEST_DATA");
  const auto dir = std::filesystem::path(data != nullptr ? data : "tests/data") / "real";
  const std::string p7s = (dir / "smime-assinatura.p7s").string();
  const std::string conteudoOriginal = (dir / "smime-conteudo.txt").string();
  Verifier v;
  EXPECT_EQ(v.isDetachedFile(p7s), 1);
  ASSERT_EQ(v.verifyFile(p7s, conteudoOriginal, 1), 1);
  ASSERT_EQ(v.recordCount(), 1);
  const auto* r = v.recordAt(0);
  EXPECT_EQ(r->statusAssinatura, 1);
  EXPECT_EQ(r->dataUTC, "18/06/2019 15:49:48");
  EXPECT_EQ(r->statusCertificado, -903);  // expired in 2020
  EXPECT_GT(r->statusCadeia, 0);          // no trusted root here
  // Forty characters is the hex length of a SHA-1 thumbprint.
  EXPECT_EQ(r->hash.size(), 40u);

  Bytes alterado = readFile(conteudoOriginal);
  // XOR with 0x20 flips a single bit of the eleventh byte of the original, so the file size stays
  // the same.
  alterado[10] ^= 0x20;
  ASSERT_EQ(v.verifyFile(p7s, gravar("alterado.txt", alterado), 1), 1);
  EXPECT_EQ(v.recordAt(0)->statusAssinatura, -30011);
}

// Signatures made by the openssl command line itself, attached and detached, SHA-1 and SHA-256.
TEST(Verifier, SignaturesMadeByTheOpensslCommand) {
  // std::system returns non-zero when the command fails or cannot be found, and the test is then
  // skipped instead of failed.
  if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "the openssl command is not installed";
  instalarConfianca();
  const auto dir = pasta();
  writeFile(dir / "signer.pem", bytesOf(pki().ecpf.pem()));
  writeFile(dir / "signer.key", bytesOf(pki().ecpf.key().privateKeyPem()));
  std::string crls;
  for (const auto& l : listasCorrentes()) crls += l.pem();
  writeFile(dir / "listas.pem", bytesOf(crls));
  const std::string original = gravar("documento.txt", conteudo());
  const struct {
    const char* md;
    bool detached;
  } cases[] = {{"sha1", false}, {"sha256", false}, {"sha1", true}, {"sha256", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.md) + (c.detached ? " detached" : " attached"));
    const auto out = dir / (std::string("openssl-") + c.md + (c.detached ? "-d" : "-a") + ".p7s");
    // Paths are wrapped in single quotes for the shell. -binary signs the bytes as they are, and
    // -nodetach is added only for the attached cases.
    const std::string command = "openssl cms -sign -binary -in '" + original + "' -signer '" + (dir / "signer.pem").string() +
                                "' -inkey '" + (dir / "signer.key").string() + "' -md " + c.md + " -outform DER -out '" +
                                out.string() + "' " + (c.detached ? "" : "-nodetach ") + "> /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The lists travel in the message, as a signer that embeds them would send it.
    const Bytes withLists = cmsSetCrls(readFile(out), listasCorrentes());
    Verifier v;
    // Detached cases pass the original path with mode 1; attached cases pass an empty path with
    // mode 0.
    ASSERT_EQ(v.verifyFile(gravar("com-listas.p7s", withLists), c.detached ? original : "", c.detached ? 1 : 0), 1);
    EXPECT_EQ(v.recordAt(0)->statusAssinatura, 1);
    EXPECT_EQ(v.recordAt(0)->statusCertificado, 1);
    EXPECT_EQ(v.recordAt(0)->statusCadeia, 0);
    EXPECT_EQ(v.recordAt(0)->hash, pki().ecpf.thumbprint());
  }
}

// A four-level chain: root, two intermediates, the signer. The last element whose revocation check
// gives a chain verdict decides it.
TEST(Verifier, RevokedAndUnknownElementsInTheChain) {
  using qz::store::AddDisposition;
  using qz::store::CertStore;
  using qz::store::StoreLocation;
  // Builds a private four-level hierarchy so that each case can revoke a different level without
  // touching the shared fixture PKI.
  const Cert raiz = CertificateBuilder().subject(Name().add("C", "BR").add("CN", "Raiz Quatro")).key(Key::pooled(KeyKind::Rsa2048, 20))
                        .basicConstraints(true).keyUsage(ku::KeyCertSign | ku::CrlSign).subjectKeyId().build();
  const Cert ac1 = CertificateBuilder().subject(Name().add("C", "BR").add("CN", "AC Um")).key(Key::pooled(KeyKind::Rsa2048, 21))
                       .issuedBy(raiz).basicConstraints(true).keyUsage(ku::KeyCertSign | ku::CrlSign).subjectKeyId()
                       .authorityKeyId().build();
  const Cert ac2 = CertificateBuilder().subject(Name().add("C", "BR").add("CN", "AC Dois")).key(Key::pooled(KeyKind::Rsa2048, 22))
                       .issuedBy(ac1).basicConstraints(true).keyUsage(ku::KeyCertSign | ku::CrlSign).subjectKeyId()
                       .authorityKeyId().build();
  const Cert titular = CertificateBuilder().subject(Name().add("C", "BR").add("CN", "Titular")).key(Key::pooled(KeyKind::Rsa2048, 23))
                           .issuedBy(ac2).keyUsage(ku::DigitalSignature).authorityKeyId().build();
  // The root goes into the user's root store and both intermediates into the ca store, so the
  // verifier can find the whole chain without help from the message.
  CertStore::open(StoreLocation::CurrentUser, "root")->addCertificate(raiz.get(), AddDisposition::Always);
  CertStore::open(StoreLocation::CurrentUser, "ca")->addCertificate(ac1.get(), AddDisposition::Always);
  CertStore::open(StoreLocation::CurrentUser, "ca")->addCertificate(ac2.get(), AddDisposition::Always);

  // Each list is issued by one level and revokes the CA directly below it.
  const Crl ac1Revoga = CrlBuilder().issuer(ac1).authorityKeyId().crlNumber(1).revoke(ac2, utc(2020, 1, 1), 1).build();
  const Crl raizRevoga = CrlBuilder().issuer(raiz).authorityKeyId().crlNumber(1).revoke(ac1, utc(2020, 1, 1), 1).build();
  const struct {
    const char* what;
    std::vector<Crl> listas;
    std::int32_t cadeia;
  } cases[] = {
      // AC Dois revoked, then AC Um and the root of unknown status: unknown decides.
      {"revoked, then unknown", {ac1Revoga}, 64},
      // AC Dois of unknown status, then AC Um revoked, then the root clean: revoked decides.
      {"unknown, then revoked", {raizRevoga}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Lists a verification takes are also installed in the user's store: each case starts without them.
    std::filesystem::remove_all(CertStore::open(StoreLocation::CurrentUser, "ca")->crlFolder());
    CmsOptions o;
    o.signers = {assinante(titular, "a.txt", "", utc(2021, 1, 1))};
    o.crls = c.listas;
    Verifier v;
    ASSERT_EQ(v.verifyFile(gravar("quatro.p7s", cmsSign(conteudo(), o)), "", 0), 1);
    EXPECT_EQ(v.recordAt(0)->statusAssinatura, 1);
    EXPECT_EQ(v.recordAt(0)->statusCadeia, c.cadeia);
  }
}
