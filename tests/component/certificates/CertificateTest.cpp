/*
 * Tests for the Certificate wrapper, which is built from a thumbprint looked up in the certificate
 * stores, from Base64 text, or from an X509 object. The tests check lookup and parsing, the text
 * fields it exposes, the serial number, validity against a chosen verification date, the e-mail
 * name, whether a private key is present, and showing the certificate through a desktop opener.
 * Every failed construction is checked against one shared set of empty results. The tests share
 * process-wide state: stores filled by put, the shared IcpHierarchy, and environment variables
 * that the last test changes and then restores.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "component/certificates/Certificate.h"
#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"

using namespace qz::testpki;
using qz::Certificate;
using qz::store::AddDisposition;
using qz::store::CertStore;
using qz::store::StoreLocation;

namespace {

// Opens the named store at the given location and adds the certificate with the Always
// disposition. A failed ASSERT here returns only from this helper, so the calling test keeps
// running after the failure is recorded.
void put(StoreLocation location, const char* store, const Cert& cert) {
  auto s = CertStore::open(location, store);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->addCertificate(cert.get(), AddDisposition::Always), qz::store::AddResult::Added);
}

// Casting to unsigned char before std::tolower avoids undefined behaviour for bytes above 0x7F. It
// is used to check that the thumbprint lookup also accepts lowercase hex.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Gathers every result that a Certificate without a context must give: a null context and subject,
// empty texts and extensions, zero flags, and -202 from both verificarValidade and
// mostrarCertificado.
void expectNoContext(const Certificate& c) {
  EXPECT_EQ(c.contexto(), nullptr);
  EXPECT_EQ(c.verificarValidade(), -202);
  EXPECT_EQ(c.idCertificado(), "");
  EXPECT_EQ(c.numeroSerial(), "");
  EXPECT_EQ(c.dataInicio(), "");
  EXPECT_EQ(c.assunto(), nullptr);
  EXPECT_TRUE(c.extensoes().empty());
  EXPECT_EQ(c.isAutoAssinada(), 0);
  EXPECT_EQ(c.existeChavePrivada(), 0);
  EXPECT_EQ(c.mostrarCertificado(), -202);
}

}  // namespace

// The intermediate certificate in the CurrentUser "ca" store and the legal-person certificate in
// the LocalMachine "my" store must both be found. The root in the LocalMachine "root" store must
// not be found.
TEST(Certificate, ThumbprintLookupWalksTheFiveStoresInOrder) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  put(StoreLocation::CurrentUser, "ca", h.intermediate);
  put(StoreLocation::LocalMachine, "my", h.ecnpj);
  put(StoreLocation::LocalMachine, "root", h.root);  // never searched by the lookup
  // Both the thumbprint as given and its lowercase form must resolve. idCertificado still returns
  // the thumbprint exactly as thumbprint() gives it, so the input's case does not carry through.
  for (const auto& text : {h.intermediate.thumbprint(), lower(h.intermediate.thumbprint())}) {
    const Certificate c(text, Certificate::PorThumbprint);
    ASSERT_NE(c.contexto(), nullptr) << text;
    EXPECT_EQ(c.idCertificado(), h.intermediate.thumbprint());
  }
  EXPECT_NE(Certificate(h.ecnpj.thumbprint(), Certificate::PorThumbprint).contexto(), nullptr);
  expectNoContext(Certificate(h.root.thumbprint(), Certificate::PorThumbprint));
}

// A thumbprint must be exactly 40 hex characters, as the 41-, 39- and non-hex rows show. A
// well-formed 40-zero value that no store holds also fails. Mode 2 with a valid thumbprint gives
// nothing.
TEST(Certificate, MalformedTextsGiveNoCertificate) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  put(StoreLocation::CurrentUser, "my", h.ecpf);
  const std::string tp = h.ecpf.thumbprint();
  const struct {
    const char* what;
    std::string valor;
    std::int32_t modo;
  } cases[] = {
      {"41 characters", tp + "0", Certificate::PorThumbprint},
      {"39 characters", tp.substr(1), Certificate::PorThumbprint},
      {"not hex", tp.substr(0, 39) + "G", Certificate::PorThumbprint},
      {"unknown thumbprint", std::string(40, '0'), Certificate::PorThumbprint},
      {"garbage base64", "AAAA", Certificate::PorBase64},
      {"empty base64", "", Certificate::PorBase64},
      {"other mode", tp, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectNoContext(Certificate(c.valor, c.modo));
  }
}

// The Base64 text is wrapped at 64 columns with CRLF line breaks and must still load. The
// end-entity certificate reports 0 from isAutoAssinada and the root reports 1.
TEST(Certificate, LoadsEveryFieldFromBase64) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  const Certificate c(h.ecpf.base64(64, "\r\n"), Certificate::PorBase64);
  ASSERT_NE(c.contexto(), nullptr);
  EXPECT_EQ(c.idCertificado(), h.ecpf.thumbprint());
  EXPECT_EQ(c.numeroSerial(), toHex(h.ecpf.serialContent()));
  EXPECT_EQ(c.dadosTitular().cpf, "12345678909");
  ASSERT_NE(c.assunto(), nullptr);
  EXPECT_FALSE(c.assunto()->getCN(0).empty());
  ASSERT_NE(c.emissor(), nullptr);
  EXPECT_EQ(c.emissor()->getCN(0), IcpHierarchy::kIntermediateCn);
  EXPECT_EQ(c.isAutoAssinada(), 0);
  EXPECT_EQ(Certificate(h.root.base64(), Certificate::PorBase64).isAutoAssinada(), 1);
  EXPECT_EQ(c.verificarValidade(), 1);
}

// numeroSerial is the uppercase hex of the encoded serial bytes as they stand. A leading 00 byte
// is kept, so 008F12 and 8F12 give different texts.
TEST(Certificate, SerialKeepsItsEncodedBytes) {
  for (const auto& [content, text] : std::vector<std::pair<Bytes, std::string>>{
           {fromHex("008F12"), "008F12"}, {fromHex("8F12"), "8F12"}, {fromHex("01"), "01"}}) {
    const Cert cert = CertificateBuilder().serial(content).build();
    EXPECT_EQ(Certificate(cert.x509()).numeroSerial(), text);
  }
}

// setDataVerifica returns 1 even for text it cannot read; verificarValidade then gives -605. That
// covers both a non-date and an impossible day such as 31/02. Both bounds are inclusive: 12:00:00
// on the start and end days give 1, and one second outside either bound gives -902 or -903.
TEST(Certificate, ValidityCheckAtTheVerificationDate) {
  const Cert cert = CertificateBuilder().validity(utc(2020, 3, 10, 15), utc(2021, 3, 10, 15)).build();
  Certificate c(cert.x509());
  const struct {
    const char* dataVerifica;
    std::int32_t expected;
  } cases[] = {
      {"01/01/2020", -902},          {"10/03/2020 11:59:59", -902},  // 15:00 UTC is 12:00 in Sao Paulo
      {"10/03/2020 12:00:00", 1},    {"15/09/2020 08:00", 1},
      {"10/03/2021 12:00:00", 1},    {"10/03/2021 12:00:01", -903},
      {"não é data", -605},          {"31/02/2020", -605},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.setDataVerifica(k.dataVerifica), 1);
    EXPECT_EQ(c.verificarValidade(), k.expected) << k.dataVerifica;
  }
  // An empty verification date makes the check use the current time.
  c.setDataVerifica("");
  EXPECT_EQ(c.verificarValidade(), -903);  // now: long after 2021
  // The local start time is not midnight, so dataInicio includes the time with seconds.
  EXPECT_EQ(c.dataInicio(), "10/03/2020 12:00:00");
}

// 03:00 UTC is local midnight under the three-hour offset noted above, so dataInicio and
// dataTermino drop the time and show only the date.
TEST(Certificate, ValidityEndAtLocalMidnightShowsOnlyTheDate) {
  const Cert cert = CertificateBuilder().validity(utc(2020, 1, 1, 3), utc(2030, 1, 1, 3)).build();
  const Certificate c(cert.x509());
  EXPECT_EQ(c.dataInicio(), "01/01/2020");
  EXPECT_EQ(c.dataTermino(), "01/01/2030");
}

// An e-mail in the alternative names takes precedence over the subject's emailAddress. The
// subject's value is used when there is no such entry, and the result is empty when neither
// exists.
TEST(Certificate, EmailNameFromAlternativeNamesOrSubject) {
  const Cert withSan = CertificateBuilder()
                           .subject(Name().add("CN", "A").add("emailAddress", "sujeito@quorzel.test"))
                           .subjectAltName({GeneralName::email("alt@quorzel.test")})
                           .build();
  EXPECT_EQ(Certificate(withSan.x509()).rfc822Name(), "alt@quorzel.test");
  const Cert subjectOnly = CertificateBuilder().subject(Name().add("CN", "A").add("emailAddress", "sujeito@quorzel.test")).build();
  EXPECT_EQ(Certificate(subjectOnly.x509()).rfc822Name(), "sujeito@quorzel.test");
  EXPECT_EQ(Certificate(CertificateBuilder().build().x509()).rfc822Name(), "");
}

// The Certificate is constructed before the store changes, so the private-key check reflects the
// store at call time. Adding only the certificate still gives 0; writing the key under the SHA-1
// of the DER turns the result to 1.
TEST(Certificate, PrivateKeyPresenceFromThePersonalStores) {
  const Cert cert = CertificateBuilder().key(Key::pooled(KeyKind::Rsa2048, 3)).build();
  const Certificate c(cert.x509());
  EXPECT_EQ(c.existeChavePrivada(), 0);
  put(StoreLocation::CurrentUser, "my", cert);
  EXPECT_EQ(c.existeChavePrivada(), 0);  // the certificate alone
  auto my = CertStore::open(StoreLocation::CurrentUser, "my");
  ASSERT_TRUE(my->writePrivateKey(*qz::store::sha1Of(cert.der()), cert.key().get()));
  EXPECT_EQ(c.existeChavePrivada(), 1);
}

TEST(Certificate, ShowingNeedsADesktopAndWritesTheCertificateForTheViewer) {
  const Cert cert = CertificateBuilder().build();
  const Certificate c(cert.x509());
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // Neither DISPLAY nor WAYLAND_DISPLAY is set, so showing fails with -502.
  EXPECT_EQ(c.mostrarCertificado(), -502);

  const auto bin = std::filesystem::temp_directory_path() / "bin";
  std::filesystem::create_directories(bin);
  const auto record = std::filesystem::temp_directory_path() / "aberto.txt";
  // The script writes its first argument to a .part file and renames it, so the record file
  // appears only once it is complete.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".part' && mv '"
                                  << record.string() << ".part' '" << record.string() << "'\n";
  // owner_all gives the owner execute permission, so the script can be run through PATH.
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH");
  ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  ::setenv("DISPLAY", ":99", 1);
  EXPECT_EQ(c.mostrarCertificado(), 1);
  // The record can appear after mostrarCertificado returns, so the loop polls up to 100 times 50
  // ms, about 5 seconds.
  for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(record);
  const std::string opened((std::istreambuf_iterator<char>(in)), {});
  // The viewer was given a .crt file that still exists after the call.
  EXPECT_EQ(std::filesystem::path(opened).extension(), ".crt");
  EXPECT_TRUE(std::filesystem::exists(opened));

  ::setenv("PATH", std::filesystem::temp_directory_path().c_str(), 1);  // no opener to start
  // With DISPLAY still set but no opener on PATH, showing fails with the same -502.
  EXPECT_EQ(c.mostrarCertificado(), -502);
  ::setenv("PATH", oldPath.c_str(), 1);
  ::unsetenv("DISPLAY");
}
