// quorzel repositorio run as a child process over the test's private stores: importar-pfx into "my"
// with the chain into "ca" and "root", listing, adding, exporting, the import file, the smart-card
// question without a smart-card service, and wrong usage.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ToolPaths.h"
#include "platform/store/CertStore.h"
#include "tests/support/TestPki.h"
#include "tools/quorzel/Base64Text.h"

namespace {

using namespace qz::testpki;
using qz::store::CertStore;
using qz::store::StoreLocation;
using qz::test::ChildResult;
using qz::test::runChild;

// Writes each byte as two uppercase hex digits, high nibble first. For example, 0x3C gives "3C",
// so n DER bytes become 2n characters for the import file's record.
std::string hexOf(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const auto b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Puts "repositorio" in front so each test passes only that command's own arguments. It then runs
// the built quorzel as a child and returns its exit status and captured streams.
ChildResult quorzel(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"repositorio"};
  all.insert(all.end(), args.begin(), args.end());
  return runChild(qz::test::quorzelProgram(), all);
}

// Reads the store directly instead of through the tool, so the test sees what actually landed on
// disk. A store that does not exist yields an empty list, which is how "nothing was installed"
// gets asserted.
std::vector<std::string> thumbprints(StoreLocation location, std::string_view name) {
  std::vector<std::string> out;
  if (const auto store = CertStore::open(location, name)) {
    for (const auto& c : store->certificates()) out.push_back(qz::store::thumbprintHex(c.thumbprint));
  }
  return out;
}

// The key file sits beside the certificates in "my" and is named after the thumbprint. The opened
// store is dereferenced without a check, so it must already exist.
std::filesystem::path keyFile(StoreLocation location, const Cert& c) {
  return CertStore::open(location, "my")->folder() / (c.thumbprint() + ".key");
}

TEST(RepositorioCommand, ImportarPfxInstallsCertificateKeyAndChain) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  TempDir dir;
  const auto pfx = dir.write("ecpf.pfx", makePkcs12(h.ecpf, "s3nha", h.chain(), "Maria"));

  // The wrong password is tried first so that the test also proves a failed import leaves "my"
  // empty.
  const ChildResult wrong = quorzel({"importar-pfx", pfx.string(), "--senha", "outra"});
  EXPECT_EQ(wrong.exitStatus, 1) << wrong.err;
  EXPECT_NE(wrong.err.find("senha incorreta"), std::string::npos) << wrong.err;
  EXPECT_TRUE(thumbprints(StoreLocation::CurrentUser, "my").empty());

  const ChildResult ok = quorzel({"importar-pfx", pfx.string(), "--senha", "s3nha"});
  ASSERT_EQ(ok.exitStatus, 0) << ok.err;
  EXPECT_NE(ok.out.find(h.ecpf.thumbprint()), std::string::npos) << ok.out;
  // The chain inside the PKCS #12 is split by role: the end certificate goes to "my", the
  // intermediate to "ca" and the root to "root", one certificate each.
  EXPECT_EQ(thumbprints(StoreLocation::CurrentUser, "my"), std::vector<std::string>{h.ecpf.thumbprint()});
  EXPECT_EQ(thumbprints(StoreLocation::CurrentUser, "ca"), std::vector<std::string>{h.intermediate.thumbprint()});
  EXPECT_EQ(thumbprints(StoreLocation::CurrentUser, "root"), std::vector<std::string>{h.root.thumbprint()});
  struct stat info {};
  ASSERT_EQ(::lstat(keyFile(StoreLocation::CurrentUser, h.ecpf).c_str(), &info), 0);
  // Masking with 0777 drops the file-type bits, so only owner read and write may remain.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The key is usable: it matches the certificate.
  const auto my = CertStore::open(StoreLocation::CurrentUser, "my");
  // The stem is parsed back into the store's thumbprint type and dereferenced without a check,
  // because it comes from a real certificate.
  EXPECT_TRUE(my->readPrivateKey(*qz::store::thumbprintFromFileStem(h.ecpf.thumbprint())));

  // The store is written "MY" here and "addressbook" later, while the folders are "my" and
  // "AddressBook", so store names on the command line match regardless of case.
  const ChildResult listed = quorzel({"listar", "MY", "--json"});
  ASSERT_EQ(listed.exitStatus, 0) << listed.err;
  EXPECT_NE(listed.out.find("\"getCountCertificados\": 1"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\"getIdCertificado\": \"" + h.ecpf.thumbprint() + "\""), std::string::npos);
  EXPECT_NE(listed.out.find("\"existeChavePrivada\": 1"), std::string::npos) << listed.out;

  // The machine's stores stay untouched; --maquina writes there.
  EXPECT_TRUE(thumbprints(StoreLocation::LocalMachine, "my").empty());
  // Importing the same file with --maquina must put it in LocalMachine's "my".
  ASSERT_EQ(quorzel({"importar-pfx", pfx.string(), "--senha", "s3nha", "--maquina"}).exitStatus, 0);
  EXPECT_EQ(thumbprints(StoreLocation::LocalMachine, "my"), std::vector<std::string>{h.ecpf.thumbprint()});
}

TEST(RepositorioCommand, ImportarPfxRefusesWhatIsNotAPkcs12) {
  TempDir dir;
  // Three inputs: bytes that are not PKCS #12, an empty file, and a path never created. None gives
  // a password, and each must exit 1.
  for (const auto& file : {dir.write("lixo.pfx", std::string_view("não é PKCS #12")), dir.write("vazio.pfx", std::string_view()),
                           dir.path() / "nao-existe.pfx"}) {
    const ChildResult r = quorzel({"importar-pfx", file.string()});
    EXPECT_EQ(r.exitStatus, 1) << file;
  }
  EXPECT_TRUE(thumbprints(StoreLocation::CurrentUser, "my").empty());
}

TEST(RepositorioCommand, AddListExportRoundTrip) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  TempDir dir;
  std::vector<std::string> expected;
  for (const Cert* c : {&h.ecpf, &h.ecnpj, &h.tsa}) {
    const auto file = dir.write(c->thumbprint() + ".cer", c->der());
    const ChildResult r = quorzel({"adicionar", "AddressBook", file.string()});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    expected.push_back(c->thumbprint());
  }
  // The listing is checked against the thumbprints in sorted order, not in the order they were
  // added.
  std::sort(expected.begin(), expected.end());
  const ChildResult listed = quorzel({"listar", "addressbook"});
  ASSERT_EQ(listed.exitStatus, 0) << listed.err;
  // Each search starts where the previous thumbprint was found, so every thumbprint must appear
  // after the one before it.
  std::size_t at = 0;
  for (const auto& t : expected) {
    const std::size_t found = listed.out.find(t, at);
    ASSERT_NE(found, std::string::npos) << t << " in order in\n" << listed.out;
    at = found;
  }
  // Index "1" must export expected[1], the middle of the three sorted thumbprints, so indexes
  // count from zero in thumbprint order.
  const ChildResult exported = quorzel({"exportar", "AddressBook", "1"});
  ASSERT_EQ(exported.exitStatus, 0) << exported.err;
  std::string text = exported.out;
  // Line breaks are stripped before decoding, so wrapped base64 output still decodes.
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  const auto der = qz::cli::base64Decode(text);
  ASSERT_TRUE(der);
  EXPECT_EQ(Cert::fromDer(Bytes(der->begin(), der->end())).thumbprint(), expected[1]);

  // With three certificates the valid indexes are 0 to 2. The "--" lets "-1" through as a position
  // instead of an option, and both must exit 1.
  EXPECT_EQ(quorzel({"exportar", "AddressBook", "3"}).exitStatus, 1);
  EXPECT_EQ(quorzel({"exportar", "AddressBook", "--", "-1"}).exitStatus, 1);
  // An unknown store is an operational failure (1), not wrong usage (2).
  EXPECT_EQ(quorzel({"adicionar", "NaoExiste", (dir.path() / (expected[0] + ".cer")).string()}).exitStatus, 1);
  const ChildResult garbage = quorzel({"adicionar", "CA", dir.write("lixo.cer", std::string_view("lixo")).string()});
  EXPECT_EQ(garbage.exitStatus, 1);
  // A file that does not decode as a certificate reports code -1001 on stderr.
  EXPECT_NE(garbage.err.find("-1001"), std::string::npos) << garbage.err;
}

TEST(RepositorioCommand, ImportFileAndItsCodes) {
  const IcpHierarchy& h = IcpHierarchy::shared();
  TempDir dir;
  const std::string hex = hexOf(h.root.der());
  // An import file wraps its records in outer angle brackets, and each record is
  // <store><label><hex DER>. The newlines between them are accepted.
  const ChildResult ok = quorzel({"importar", dir.write("ok.txt", "<\n<root><Raiz><" + hex + ">\n>\n").string()});
  EXPECT_EQ(ok.exitStatus, 0) << ok.err;
  EXPECT_EQ(thumbprints(StoreLocation::CurrentUser, "root"), std::vector<std::string>{h.root.thumbprint()});
  // The same record with "Root" is refused with -1101, so store names in the import file are
  // case-sensitive, unlike on the command line.
  const ChildResult capital = quorzel({"importar", dir.write("r.txt", "<<Root><Raiz><" + hex + ">>").string()});
  EXPECT_EQ(capital.exitStatus, 1);
  EXPECT_NE(capital.err.find("-1101"), std::string::npos) << capital.err;
  // A file whose outer bracket is never closed is refused with -402.
  const ChildResult open = quorzel({"importar", dir.write("a.txt", "<<ca><AC><" + hex + ">").string()});
  EXPECT_EQ(open.exitStatus, 1);
  EXPECT_NE(open.err.find("-402"), std::string::npos) << open.err;
}

TEST(RepositorioCommand, CardWithoutSmartCardServiceIsNegative) {
  ::setenv("PCSCLITE_CSOCK_NAME", (std::string(std::getenv("TMPDIR")) + "/nenhum-pcscd.comm").c_str(), 1);
  // The PCSCLITE_CSOCK_NAME set above is inherited by the child and points the PC/SC client at a
  // socket path under TMPDIR where nothing listens.
  const ChildResult r = quorzel({"cartao", "--json"});
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  // Even with exit 1, the JSON document is still written to stdout and reports no reader with a
  // card.
  EXPECT_NE(r.out.find("\"existeCartaoLeitora\": 0"), std::string::npos) << r.out;
}

TEST(RepositorioCommand, WrongUsage) {
  // Each case is wrong usage and must exit 2: no command, an unknown one, missing or extra
  // arguments, a non-numeric index, --senha without a value, or an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"desconhecida"}, {"listar"}, {"listar", "MY", "CA"}, {"exportar", "MY", "x"}, {"exportar", "MY"},
      {"adicionar", "MY"}, {"cartao", "extra"}, {"importar-pfx"}, {"importar-pfx", "a.pfx", "--senha"}, {"listar", "MY", "--nada"},
  };
  for (const auto& args : cases) {
    const ChildResult r = quorzel(args);
    EXPECT_EQ(r.exitStatus, 2) << (args.empty() ? std::string("(none)") : args[0]);
  }
}

}  // namespace
