/*
 * Drives the CCRL object through its ICRL interface the way a COM client would: create it, call
 * inicializar with a file path, then read fields through getters that return an HRESULT and pass
 * the value out. Small helpers turn each getter, passed as a member-function pointer, into a plain
 * value while checking that the call returned S_OK. Cases cover an object with no list, successful
 * and failed reads, and handing over a copied record. They also cover visualizarLCR, which writes
 * the list into TMPDIR and passes it to the xdg-open found on PATH.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "component/crl/CCRL.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "tests/component/crl/CrlFixtures.h"

using namespace qz::crltest;
using qz::com::Bstr;
using qz::com::ComPtr;

namespace {

// Creates the object with no outer object, asking for the ICRL interface.
ComPtr<ICRL> newCrl() {
  ComPtr<ICRL> crl;
  EXPECT_EQ(qz::CCRL::create(nullptr, ICRL::iid, crl.outVoid()), S_OK);
  return crl;
}

// The result code comes back through the out parameter, while the call itself answers S_OK.
std::int32_t inicializar(ICRL* crl, const std::string& path) {
  std::int32_t r = 0;
  Bstr p = Bstr::fromUtf8(path);
  EXPECT_EQ(crl->inicializar(p.get(), &r), S_OK);
  return r;
}

// getter is a pointer to an ICRL method and is called on crl through ->*.
std::string text(ICRL* crl, HRESULT (ICRL::*getter)(BSTR*)) {
  Bstr out;
  EXPECT_EQ((crl->*getter)(out.out()), S_OK);
  return out.utf8();
}

std::int32_t number(ICRL* crl, HRESULT (ICRL::*getter)(std::int32_t*)) {
  std::int32_t r = 0;
  EXPECT_EQ((crl->*getter)(&r), S_OK);
  return r;
}

// Puts a stand-in desktop opener first on PATH; it records the file it was asked to open.
class FakeOpener {
 public:
  FakeOpener() {
    dir_ = scratch() / "bin";
    std::filesystem::create_directories(dir_);
    record_ = scratch() / "opened.txt";
    // Removing an old record keeps a path left from an earlier run from satisfying the check.
    std::filesystem::remove(record_);
    const auto script = dir_ / "xdg-open";
    // The script writes to a ".part" file and then renames it, so opened() cannot read a
    // half-written record.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record_.string() << ".part' && mv '"
                          << record_.string() << ".part' '" << record_.string() << "'\n";
    // owner_all sets the execute bit the shell needs to run the script.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  // Restores PATH even when an assertion ends the test early.
  ~FakeOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }

  // The path the opener received, waiting for it a few seconds.
  std::string opened() const {
    // Gives the opener up to 100 polls of 50 ms, about five seconds, to leave its record; if the
    // record never appears, the result is an empty text.
    for (int i = 0; i < 100 && !std::filesystem::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(record_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_, record_;
  std::string oldPath_;
};

}  // namespace

TEST(CCRL, NewObjectHoldsNoRecord) {
  auto crl = newCrl();
  EXPECT_EQ(text(crl.get(), &ICRL::getEmissorCN), "");
  EXPECT_EQ(text(crl.get(), &ICRL::getDataInicio), "");
  // With no list, the numeric getters and visualizarLCR answer -30031 in place of a value.
  EXPECT_EQ(number(crl.get(), &ICRL::getVersao), -30031);
  EXPECT_EQ(number(crl.get(), &ICRL::getNumeroLista), -30031);
  EXPECT_EQ(number(crl.get(), &ICRL::visualizarLCR), -30031);
  // A null out pointer is answered with E_POINTER.
  EXPECT_EQ(crl->getVersao(nullptr), E_POINTER);
  EXPECT_EQ(crl->getEmissor(nullptr), E_POINTER);
}

TEST(CCRL, InicializarReadsTheListAndEveryGetterAnswers) {
  auto crl = newCrl();
  ASSERT_EQ(inicializar(crl.get(), fixtureFile("lista.crl", standardList().der())), 1);
  EXPECT_EQ(text(crl.get(), &ICRL::getDataInicio), "04/05/2009 13:34:43");
  EXPECT_EQ(text(crl.get(), &ICRL::getDataTermino), "11/05/2009 13:34:43");
  EXPECT_EQ(text(crl.get(), &ICRL::getAlgoritmoAssinatura), "SHA1RSA");
  EXPECT_EQ(text(crl.get(), &ICRL::getEmissorCN), "AC Teste Quorzel");
  EXPECT_EQ(text(crl.get(), &ICRL::getEmissorC), "BR");
  EXPECT_EQ(text(crl.get(), &ICRL::getEmissorO), "ICP-Brasil");
  // The single-OU getter gives the last OU of the issuer.
  EXPECT_EQ(text(crl.get(), &ICRL::getEmissorOU), "AC Teste");
  EXPECT_EQ(text(crl.get(), &ICRL::getEmissorL), "");
  EXPECT_EQ(text(crl.get(), &ICRL::getEmissor),
            "C = BR\nO = ICP-Brasil\nOU = Secretaria\nOU = AC Teste\nCN = AC Teste Quorzel\n");
  EXPECT_EQ(number(crl.get(), &ICRL::getNumeroLista), 1234);
  EXPECT_EQ(number(crl.get(), &ICRL::getVersao), 1);
  Bstr ou;
  EXPECT_EQ(crl->getMultiplosEmissorOU(0, ou.out()), S_OK);
  EXPECT_EQ(ou.utf8(), "");
}

TEST(CCRL, AFailedInicializarKeepsThePreviousList) {
  auto crl = newCrl();
  const struct {
    const char* what;
    std::string path;
  } failures[] = {
      {"certificate", fixtureFile("cert.cer", authority().der())},
      {"pkcs7 markers", fixtureFile("p7.crl", "-----BEGIN PKCS7-----\nAQID\n-----END PKCS7-----\n")},
      {"missing file", (scratch() / "nao-existe.crl").string()},
      {"empty file", fixtureFile("vazio.crl", std::string())},
      {"empty path", ""},
  };
  // Each failure answers -30031, and before any list has been read getVersao still gives -30031
  // afterwards.
  for (const auto& f : failures) EXPECT_EQ(inicializar(crl.get(), f.path), -30031) << f.what;
  EXPECT_EQ(number(crl.get(), &ICRL::getVersao), -30031);

  ASSERT_EQ(inicializar(crl.get(), fixtureFile("lista.crl", standardList().der())), 1);
  // After a good read, the same failures leave the list numbered 1234 in place.
  for (const auto& f : failures) EXPECT_EQ(inicializar(crl.get(), f.path), -30031) << f.what;
  EXPECT_EQ(number(crl.get(), &ICRL::getNumeroLista), 1234);

  std::int32_t r = 0;
  EXPECT_EQ(crl->inicializar(nullptr, &r), S_OK);  // a null text is the empty text
  EXPECT_EQ(r, -30031);
}

TEST(CCRL, HandedOutCopyOutlivesItsGiver) {
  auto giver = std::make_unique<qz::ZovX509CRL>(standardList().get());
  // createWithRecord copies the record, so the object still answers after giver is destroyed.
  ComPtr<ICRL> handed(qz::CCRL::createWithRecord(*giver));
  ASSERT_TRUE(handed);
  giver.reset();
  EXPECT_EQ(number(handed.get(), &ICRL::getNumeroLista), 1234);
  const qz::ZovX509CRL* record = qz::CCRL::recordOf(handed.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->numero(), 1234);
  // recordOf gives null for an object that never read a list.
  EXPECT_EQ(qz::CCRL::recordOf(newCrl().get()), nullptr);  // an object without a list
}

TEST(CCRL, VisualizarWritesAPlainFileNamedAfterTheIssuerAndOpensIt) {
  FakeOpener opener;
  const auto tmp = std::filesystem::path(std::getenv("TMPDIR"));
  // The file is named after the issuer's CN, or after its O when there is no CN. Slashes become
  // underscores, and a name made only of dots, or one with neither CN nor O, falls back to
  // "lcr.crl".
  const struct {
    const char* what;
    Name issuer;
    std::string expectedName;
  } cases[] = {
      {"common name", Name().add("C", "BR").add("O", "Org").add("CN", "AC Ação"), "AC Ação.crl"},
      {"organisation when there is no CN", Name().add("C", "BR").add("O", "Somente Org"), "Somente Org.crl"},
      {"folder separators", Name().add("CN", "../../x/y"), ".._.._x_y.crl"},
      {"dots only", Name().add("CN", ".."), "lcr.crl"},
      {"no name", Name().add("C", "BR"), "lcr.crl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Cert issuer = CertificateBuilder().subject(c.issuer).build();
    const Crl list = CrlBuilder().issuer(issuer).build();
    auto crl = newCrl();
    ASSERT_EQ(inicializar(crl.get(), fixtureFile("v.crl", list.der())), 1);
    EXPECT_EQ(number(crl.get(), &ICRL::visualizarLCR), 1);
    const auto expected = tmp / c.expectedName;
    ASSERT_TRUE(std::filesystem::exists(expected));
    std::ifstream in(expected, std::ios::binary);
    const std::string written(std::istreambuf_iterator<char>(in), {});
    // The written file holds the list's DER bytes.
    EXPECT_EQ(Bytes(written.begin(), written.end()), list.der());
    EXPECT_EQ(opener.opened(), expected.string());
    // Removing the record makes the next opened() wait for this round's call instead of reading
    // the previous one.
    std::filesystem::remove(scratch() / "opened.txt");
  }
}

TEST(CCRL, VisualizarAnswersOneEvenWithoutADesktopOpener) {
  const char* path = std::getenv("PATH");
  const std::string old = path != nullptr ? path : "";
  ::setenv("PATH", scratch().c_str(), 1);  // no xdg-open there
  auto crl = newCrl();
  ASSERT_EQ(inicializar(crl.get(), fixtureFile("lista.crl", standardList().der())), 1);
  // visualizarLCR answers 1 even when no opener can be started.
  EXPECT_EQ(number(crl.get(), &ICRL::visualizarLCR), 1);
  ::setenv("PATH", old.c_str(), 1);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(std::getenv("TMPDIR")) / "AC Teste Quorzel.crl"));
}
