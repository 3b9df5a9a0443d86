// quorzel-regsvr run as a child process against the built component, with this run's private
// registry ($QUORZEL_HOME/registry.reg).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ToolPaths.h"
#include "platform/com/Registry.h"
#include "platform/com/RegistryTree.h"

namespace {

using qz::com::RegistryTree;
using qz::test::runChild;

// One registered class: the short name from which its ProgIDs and description are built, and its
// CLSID.
struct ClassRow {
  const char* name;
  const char* clsid;
};

// The six classes the component registers.
constexpr std::array<ClassRow, 6> kClasses = {{
    {"Certificado", "{5D605A2B-ACDE-49CD-9642-7B268923ACD9}"},
    {"Repositorio", "{72B4B28B-9DF6-4E69-9E00-F1EE51001ADD}"},
    {"Assinador", "{871D8DC2-84A4-4D1F-99D5-2A4E3BE2E87C}"},
    {"Verificador", "{A7B202AB-A508-4235-9C97-C25799782590}"},
    {"Carimbo", "{E16C6003-9217-4626-83B0-757C9EA47E53}"},
    {"CRL", "{EF9547D2-97F6-412F-A886-BABD7005A4D8}"},
}};
// The type library that every class's TypeLib value must name.
constexpr const char* kLibId = "{080F7E03-AC50-4949-AACA-E79F82D3099F}";

class RegsvrTest : public ::testing::Test {
 protected:
  // The registry file is removed before and after each test, so every test starts from an empty
  // registry and leaves none behind. remove on a missing file just returns false.
  void SetUp() override { std::filesystem::remove(qz::test::registryFilePath()); }
  void TearDown() override { std::filesystem::remove(qz::test::registryFilePath()); }

  // Reads the registry file anew; a tree taken earlier does not see later changes.
  static RegistryTree registry() { return qz::com::loadRegistry(); }
};

TEST_F(RegsvrTest, RegistrationWritesEveryClassAndUnregistrationRemovesThemButKeepsTheClsidKey) {
  const std::string library = qz::test::componentLibrary().string();

  // Registers by absolute path. The output must name the entry point and its result, 0x00000000.
  const auto reg = runChild(qz::test::regsvrProgram(), {library});
  ASSERT_EQ(reg.exitStatus, 0) << reg.err;
  EXPECT_NE(reg.out.find("DllRegisterServer"), std::string::npos) << reg.out;
  EXPECT_NE(reg.out.find("0x00000000"), std::string::npos) << reg.out;

  RegistryTree t = registry();
  for (const auto& row : kClasses) {
    SCOPED_TRACE(row.name);
    const std::string vi = std::string("QuorzelCOM.") + row.name;
    const std::string vd = vi + ".1";
    const std::string description = std::string(row.name) + " Class";
    const std::string key = std::string("CLSID\\") + row.clsid;
    // The links must hold both ways: each ProgID points to the CLSID, CurVer points to the
    // versioned ProgID, and the CLSID key names both ProgIDs.
    EXPECT_EQ(t.value(vd), description);
    EXPECT_EQ(t.value(vd + "\\CLSID"), row.clsid);
    EXPECT_EQ(t.value(vi), description);
    EXPECT_EQ(t.value(vi + "\\CLSID"), row.clsid);
    EXPECT_EQ(t.value(vi + "\\CurVer"), vd);
    EXPECT_EQ(t.value(key), description);
    EXPECT_EQ(t.value(key + "\\ProgID"), vd);
    EXPECT_EQ(t.value(key + "\\VersionIndependentProgID"), vi);
    EXPECT_TRUE(t.keyExists(key + "\\Programmable"));
    // The default value must be the exact path string that was passed on the command line.
    EXPECT_EQ(t.value(key + "\\InprocServer32"), library);
    // The two-argument value() reads a named value rather than the key's default.
    EXPECT_EQ(t.value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(t.value(key + "\\TypeLib"), kLibId);
  }
  EXPECT_TRUE(t.keyExists(std::string("TypeLib\\") + kLibId + "\\1.0"));

  const auto unreg = runChild(qz::test::regsvrProgram(), {"-u", library});
  ASSERT_EQ(unreg.exitStatus, 0) << unreg.err;
  EXPECT_NE(unreg.out.find("DllUnregisterServer"), std::string::npos) << unreg.out;

  // Reloaded, because `t` was read before the unregistration ran.
  t = registry();
  for (const auto& row : kClasses) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(t.keyExists(std::string("QuorzelCOM.") + row.name));
    EXPECT_FALSE(t.keyExists(std::string("QuorzelCOM.") + row.name + ".1"));
    EXPECT_FALSE(t.keyExists(std::string("CLSID\\") + row.clsid));
  }
  // The shared CLSID parent key survives, although every class key under it is gone.
  EXPECT_TRUE(t.keyExists("CLSID"));
  EXPECT_FALSE(t.keyExists(std::string("TypeLib\\") + kLibId + "\\1.0"));
}

TEST_F(RegsvrTest, RelativeLibraryIsRegisteredByItsAbsolutePath) {
  // Runs with buildDir() as the working directory, so the relative path resolves there. The stored
  // path must equal componentLibrary(); only the CRL class is checked.
  const auto result = runChild(qz::test::regsvrProgram(), {"lib/libquorzelcom.so"}, qz::test::buildDir());
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(registry().value("CLSID\\{EF9547D2-97F6-412F-A886-BABD7005A4D8}\\InprocServer32"),
            qz::test::componentLibrary().string());
}

// -s suppresses both streams on success, but the registration still happens.
TEST_F(RegsvrTest, SilentSuccessWritesNothing) {
  const auto result = runChild(qz::test::regsvrProgram(), {"-s", qz::test::componentLibrary().string()});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(registry().keyExists("QuorzelCOM.CRL"));
}

struct FailureCase {
  const char* label;
  std::vector<std::string> args;
  int exitStatus;
  const char* inError;  // expected in stderr; empty: stderr must be empty
};

// In every case, stdout stays empty. Failures to load the library or find an entry point exit 1;
// wrong usage exits 2. A case with an empty fragment requires stderr to be empty too, as with -s.
TEST_F(RegsvrTest, FailuresAndWrongUsage) {
  const std::string component = qz::test::componentLibrary().string();
  const std::string runtime = qz::test::runtimeLibrary().string();  // a library without the entry points
  const std::vector<FailureCase> cases = {
      {"missing library", {"/nonexistent/libnada.so"}, 1, "0x8007007E"},
      {"missing library, silent", {"-s", "/nonexistent/libnada.so"}, 1, ""},
      {"no DllRegisterServer", {runtime}, 1, "DllRegisterServer"},
      {"no DllUnregisterServer", {"-u", runtime}, 1, "DllUnregisterServer"},
      {"no library", {}, 2, "Uso:"},
      {"unknown option", {"-x", component}, 2, "-x"},
      {"two libraries", {component, component}, 2, "Uso:"},
      {"version with -u", {"--versao", "-u", component}, 2, "Uso:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto result = runChild(qz::test::regsvrProgram(), c.args);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    EXPECT_EQ(result.out, "");
    if (*c.inError == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.inError), std::string::npos) << result.err;
    }
  }
  // Nothing was registered by any of them.
  EXPECT_FALSE(registry().keyExists("QuorzelCOM.CRL"));
}

// Points QUORZEL_HOME elsewhere for the life of the object (children inherit it).
class HomeOverride {
 public:
  // Saves QUORZEL_HOME only if it is set; setenv overwrites any current value.
  explicit HomeOverride(const std::filesystem::path& home) {
    if (const char* old = std::getenv("QUORZEL_HOME"); old != nullptr) saved_ = old;
    ::setenv("QUORZEL_HOME", home.c_str(), 1);
  }
  // Restores the saved value, or removes the variable when there was none.
  ~HomeOverride() {
    if (saved_) {
      ::setenv("QUORZEL_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("QUORZEL_HOME");
    }
  }
  HomeOverride(const HomeOverride&) = delete;
  HomeOverride& operator=(const HomeOverride&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST_F(RegsvrTest, FailureOfTheServerIsReportedWithItsCode) {
  // A registry folder that cannot be created: the component answers REGDB_E_WRITEREGDB.
  const auto blocker = qz::test::freshFolder() / "arquivo";
  // A regular file at this path means blocker/home cannot be created, since its parent is not a
  // folder. The temporary stream closes at the end of the statement, so the file exists before the
  // child runs.
  std::ofstream(blocker) << "not a folder";
  const HomeOverride home(blocker / "home");
  const auto result = runChild(qz::test::regsvrProgram(), {qz::test::componentLibrary().string()});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("DllRegisterServer"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("0x80040151"), std::string::npos) << result.err;

  // The override is still in effect. With -s the failure prints nothing, yet the exit status stays
  // 1.
  const auto silent = runChild(qz::test::regsvrProgram(), {"-s", qz::test::componentLibrary().string()});
  EXPECT_EQ(silent.exitStatus, 1);
  EXPECT_EQ(silent.out + silent.err, "");
}

TEST_F(RegsvrTest, VersionPrintsTheLibraryVersionBlock) {
  const auto result = runChild(qz::test::regsvrProgram(), {"--versao", qz::test::componentLibrary().string()});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  const std::array<std::pair<const char*, const char*>, 8> expected = {{
      {"FileVersion", "2.0.18.0"},
      {"ProductVersion", "2.0.18.0"},
      {"FileDescription", "QuorzelCOM Module"},
      {"ProductName", "QuorzelCOM Module"},
      {"InternalName", "QuorzelCOM"},
      {"OriginalFilename", "QuorzelCOM.DLL"},
      {"Comments", "Assinatura e verificação digital de documentos eletrônicos."},
      {"StringTable100", "QuorzelCOM"},
  }};
  for (const auto& [key, value] : expected) {
    // Matches the key at the start of a line, then a colon, one or more spaces of padding, the
    // value with its dots escaped so they match only dots, and the line end.
    const std::regex line(std::string("(^|\n)") + key + ": +" + std::regex_replace(value, std::regex(R"([.])"), R"(\.)") +
                          "\n");
    EXPECT_TRUE(std::regex_search(result.out, line)) << key << " in:\n" << result.out;
  }
  // --versao only reads the library, so the registry has to stay empty.
  EXPECT_FALSE(registry().keyExists("QuorzelCOM.CRL")) << "--versao must not register";
}

TEST_F(RegsvrTest, VersionIsReadFromTheFileWithoutLoadingIt) {
  // Not a loadable library at all: only its bytes can give the block.
  const auto file = qz::test::freshFolder() / "bloco.bin";
  {
    std::ofstream out(file, std::ios::binary);
    // The NUL is written as a separate character, because inside the literal it would end the
    // const char* insertion early. The bytes after it test that reading goes past it.
    out << "\x7f" "XYZ lixo QZVERSIONINFO\nFileVersion=9.8.7.6\nComments=teste\n" << '\0' << "resto";
  }
  const auto withBlock = runChild(qz::test::regsvrProgram(), {"--versao", file.string()});
  EXPECT_EQ(withBlock.exitStatus, 0) << withBlock.err;
  EXPECT_NE(withBlock.out.find("FileVersion: 9.8.7.6\n"), std::string::npos) << withBlock.out;
  // The padding lines values up: "FileVersion: " and "Comments:    " both put the value in column
  // 13.
  EXPECT_NE(withBlock.out.find("Comments:    teste\n"), std::string::npos) << withBlock.out;

  // A real file without the block and a missing path both exit 1, with nothing on stdout and some
  // message on stderr.
  for (const auto& noBlock : {qz::test::sampleCrl(), file.parent_path() / "nao-existe.so"}) {
    const auto result = runChild(qz::test::regsvrProgram(), {"--versao", noBlock.string()});
    EXPECT_EQ(result.exitStatus, 1) << noBlock;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(result.err.empty());
  }
}

}  // namespace
