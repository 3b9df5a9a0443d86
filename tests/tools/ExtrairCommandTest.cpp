// quorzel extrair run as a child process: the document written to SAIDA, the refusal to replace an
// existing file without --sobrescrever, --verificar on a file with a bad signature, --abrir with a
// stand-in opener on PATH that records what it was asked to open, and wrong usage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "SignedFiles.h"
#include "ToolPaths.h"
#include "tests/support/TestPki.h"

namespace {

using namespace qz::testpki;
using qz::test::ChildResult;
using qz::test::describedSigner;
using qz::test::signedWithLists;

// Puts a folder first on PATH for the life of the object.
class PathFirst {
 public:
  // Saves PATH only if it is set. With `only`, the folder becomes the whole PATH. Otherwise the
  // folder is put before the old value, or before /usr/bin:/bin when PATH was unset. setenv
  // changes this process's own environment.
  explicit PathFirst(const std::filesystem::path& folder, bool only = false) {
    if (const char* path = std::getenv("PATH")) saved_ = path;
    const std::string value = only ? folder.string() : folder.string() + ":" + saved_.value_or("/usr/bin:/bin");
    ::setenv("PATH", value.c_str(), 1);
  }
  // Restores the saved value, or removes PATH again when there was none, so a test that began
  // without PATH also ends without it.
  ~PathFirst() {
    if (saved_) {
      ::setenv("PATH", saved_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  // Copying is deleted so that two objects can never both restore PATH.
  PathFirst(const PathFirst&) = delete;
  PathFirst& operator=(const PathFirst&) = delete;

 private:
  // Empty when PATH was unset at construction; the destructor uses that to choose between setenv
  // and unsetenv.
  std::optional<std::string> saved_;
};

// Waits for the stand-in opener, which runs without being waited for, to write its record.
std::string awaitRecord(const std::filesystem::path& record) {
  // Polls up to 200 times, 25 ms apart, so about five seconds in all, and returns an empty string
  // if the record never appears.
  for (int i = 0; i < 200; ++i) {
    std::error_code ec;
    // With an error code, file_size reports failure by returning the largest unsigned value, which
    // is also > 0, so `!ec` has to be checked as well. A nonzero size is enough because the script
    // moves a finished file into place.
    if (std::filesystem::file_size(record, ec) > 0 && !ec) {
      const Bytes bytes = readFile(record);
      return std::string(bytes.begin(), bytes.end());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return {};
}

// Before each test the shared hierarchy is installed into the stores, and after it the stores are
// removed, so no test sees another's certificates.
class ExtrairCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { qz::test::installTestHierarchy(h_); }
  void TearDown() override { qz::test::removeStores(); }

  // Runs the built quorzel with `args`. The result carries the exit status, stdout in `out` and
  // stderr in `err`.
  static ChildResult quorzel(const std::vector<std::string>& args) {
    return qz::test::runChild(qz::test::quorzelProgram(), args);
  }
  // A substring check that prints both texts on failure, so a message can be matched without
  // knowing the rest of the output.
  static void expectHas(const std::string& output, const std::string& expected) {
    EXPECT_NE(output.find(expected), std::string::npos) << "missing:\n" << expected << "\nin:\n" << output;
  }
  // Signs content_ for one signer on h_.ecpf whose described document name is `documentName`, and
  // writes the result under `name` inside dir_.
  std::filesystem::path signedFile(const std::string& name, const std::string& documentName = "relatorio.txt") const {
    return dir_.write(name, signedWithLists(content_, {describedSigner(h_.ecpf, documentName, "")}));
  }
  // A stand-in for xdg-open that writes its argument to `record`.
  std::filesystem::path fakeOpener(const std::filesystem::path& record) const {
    const auto folder = dir_.path() / "bin";
    std::filesystem::create_directories(folder);
    const auto script =
        dir_.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + record.string() + ".tmp'\nmv '" +
                                       record.string() + ".tmp' '" + record.string() + "'\n");
    ::chmod(script.c_str(), 0755);
    return folder;
  }

  // A reference to one hierarchy shared by all tests; SetUp installs it into the stores each time.
  const IcpHierarchy& h_ = IcpHierarchy::shared();
  TempDir dir_;
  // Passing the length keeps the bytes after the embedded NUL, which the const char* constructor
  // would stop at. That way the extraction has to reproduce binary data byte for byte.
  const Bytes content_ = bytesOf(std::string("Relatório anual\n\0com um byte zero no meio\n", 42));
};

// Three runs into the same output path. The first creates it. The second finds it present, must
// exit 1 and leave its bytes alone. The third replaces it because of --sobrescrever.
TEST_F(ExtrairCommandTest, WritesTheDocumentAndReplacesOnlyWhenAllowed) {
  const auto file = signedFile("relatorio.txt.p7s");
  const auto output = dir_.path() / "saida.txt";
  const ChildResult first = quorzel({"extrair", file.string(), output.string()});
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(readFile(output), content_);
  expectHas(first.out, "Documento extraído para " + output.string());

  // Seeding other bytes makes it visible whether the refused run wrote anything.
  writeFile(output, bytesOf("anterior"));
  const ChildResult refused = quorzel({"extrair", file.string(), output.string()});
  EXPECT_EQ(refused.exitStatus, 1);
  expectHas(refused.err, "-30008");
  expectHas(refused.err, "--sobrescrever");
  EXPECT_EQ(readFile(output), bytesOf("anterior"));

  const ChildResult replaced = quorzel({"extrair", file.string(), output.string(), "--sobrescrever"});
  EXPECT_EQ(replaced.exitStatus, 0) << replaced.err;
  EXPECT_EQ(readFile(output), content_);
}

TEST_F(ExtrairCommandTest, VerifyFirstWritesNothingWhenASignatureFails) {
  // Two signers, with signature 1 corrupted, so the failure lies among signatures that also
  // include a valid one.
  const Bytes twoSigners = signedWithLists(content_, {CmsSigner{.cert = h_.ecpf}, CmsSigner{.cert = h_.ecnpj}});
  const auto bad = dir_.write("ruim.p7s", cmsCorruptSignature(twoSigners, 1));
  const auto output = dir_.path() / "saida.txt";

  // With --verificar, the bad signature stops the command before any writing: exit 1, code -30029
  // and no output file.
  const ChildResult refused = quorzel({"extrair", bad.string(), output.string(), "--verificar"});
  EXPECT_EQ(refused.exitStatus, 1);
  expectHas(refused.err, "-30029");
  EXPECT_FALSE(std::filesystem::exists(output));

  // Without verifying first the content itself is intact and comes out.
  const ChildResult plain = quorzel({"extrair", bad.string(), output.string()});
  EXPECT_EQ(plain.exitStatus, 0) << plain.err;
  EXPECT_EQ(readFile(output), content_);

  // The plain run above left the output file in place, so this run needs --sobrescrever as well as
  // --verificar.
  const auto good = dir_.write("bom.p7s", twoSigners);
  const ChildResult verified = quorzel({"extrair", good.string(), output.string(), "--verificar", "--sobrescrever"});
  EXPECT_EQ(verified.exitStatus, 0) << verified.err;
}

// Both failures exit 1 with their code on stderr, and neither one creates the output path `s`.
TEST_F(ExtrairCommandTest, FailuresAreNamed) {
  const auto notSigned = dir_.write("texto.txt", "sem assinatura\n");
  const ChildResult result = quorzel({"extrair", notSigned.string(), (dir_.path() / "s").string()});
  EXPECT_EQ(result.exitStatus, 1);
  expectHas(result.err, "-30002 (o arquivo não é uma mensagem assinada)");
  const ChildResult missing = quorzel({"extrair", (dir_.path() / "nada.p7s").string(), (dir_.path() / "s").string()});
  EXPECT_EQ(missing.exitStatus, 1);
  expectHas(missing.err, "-401");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "s"));
}

TEST_F(ExtrairCommandTest, OpenWritesIntoANewTemporaryFolderAndOpensThere) {
  struct Case {
    const char* signedName;
    const char* documentName;  // the attribute; empty: none
    const char* expectedName;  // empty: any plain name, as long as the file stays in its new folder
  };
  // First case: the name comes from the attribute. Second case: there is no attribute, so the name
  // is the signed file's name without .p7s. Third case: the attribute would leave the folder, so
  // the signed file's name is used again.
  const std::vector<Case> cases = {
      {"a.p7s", "relatorio.txt", "relatorio.txt"},
      {"relatorio.txt.p7s", "", "relatorio.txt"},
      {"plano.pdf.p7s", "../../fora.txt", "plano.pdf"},  // a name that would leave the folder: the signed file's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signedName);
    // Each case gets its own record path, so a record left by an earlier case is never mistaken
    // for this one.
    const auto record = dir_.path() / (std::string(c.signedName) + ".aberto");
    // Declared inside the loop body, so PATH is restored at the end of every iteration.
    const PathFirst path(fakeOpener(record));
    CmsSigner signer{.cert = h_.ecpf};
    // An empty name means the attribute is left out entirely, not set to an empty value.
    if (*c.documentName != '\0') signer.extraSigned = {attr::documentName(c.documentName)};
    const auto file = dir_.write(c.signedName, signedWithLists(content_, {signer}));

    const ChildResult result = quorzel({"extrair", file.string(), "--abrir"});
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    // quorzel does not wait for the opener, so the recorded path is polled. An empty result means
    // nothing was recorded in time.
    const std::filesystem::path opened = awaitRecord(record);
    ASSERT_FALSE(opened.empty());
    if (*c.expectedName != '\0') {
      EXPECT_EQ(opened.filename(), c.expectedName);
    }
    // Together with the next two checks, the opened path must be exactly <temp>/<folder starting
    // with "zov">/<name>. This proves the file stays directly inside its new folder.
    EXPECT_NE(opened.filename(), "..");
    EXPECT_TRUE(opened.parent_path().filename().string().starts_with("zov")) << opened;
    EXPECT_EQ(opened.parent_path().parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(readFile(opened), content_);
    expectHas(result.out, "Documento aberto com o programa associado: " + opened.string());
  }
}

// PATH holds only an empty folder, so no opener can be found. The braces restore PATH before the
// checks. The command must exit 1 with -30019 and name leia.txt, the attribute's document name.
TEST_F(ExtrairCommandTest, OpenWithoutAnOpenerSaysWhereTheDocumentIs) {
  const auto empty = dir_.path() / "sem-programas";
  std::filesystem::create_directories(empty);
  const auto file = signedFile("b.p7s", "leia.txt");
  ChildResult result;
  {
    const PathFirst path(empty, true);
    result = quorzel({"extrair", file.string(), "--abrir"});
  }
  EXPECT_EQ(result.exitStatus, 1);
  expectHas(result.err, "-30019");
  expectHas(result.err, "leia.txt");
}

// Every case must exit 2 and print the usage line. The trace shows only the argument count, which
// several cases share.
TEST_F(ExtrairCommandTest, WrongUsageExitsWithTwo) {
  const auto file = signedFile("c.p7s");
  const std::vector<std::vector<std::string>> cases = {
      {"extrair"},
      {"extrair", file.string()},
      {"extrair", file.string(), "saida", "outra"},
      {"extrair", file.string(), "saida", "--abrir"},
      {"extrair", file.string(), "--abrir", "--sobrescrever"},
      {"extrair", file.string(), ""},
      {"extrair", "", "saida"},
      {"extrair", file.string(), file.string(), "--sobrescrever"},  // over the signed file itself
      {"extrair", file.string(), "saida", "--json"},
  };
  // The signed file must be unchanged after all cases, including the one that names it as output
  // with --sobrescrever.
  const auto before = readFile(file);
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size());
    const ChildResult result = quorzel(args);
    EXPECT_EQ(result.exitStatus, 2) << result.out << result.err;
    expectHas(result.err, "Uso: quorzel extrair");
  }
  EXPECT_EQ(readFile(file), before);
}

}  // namespace
