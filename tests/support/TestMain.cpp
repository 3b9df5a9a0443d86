// Entry point of every test program: gives the run fresh, private data folders before any test
// starts, so that nothing a test does reaches a real user's registry, stores or temporary files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path makeRunFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorzel-test-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  return tmpl;
}

}  // namespace

int main(int argc, char** argv) {
  const auto run = makeRunFolder();
  for (const char* sub : {"home", "machine", "tmp", "cache"}) std::filesystem::create_directories(run / sub);
  ::setenv("QUORZEL_HOME", (run / "home").c_str(), 1);
  ::setenv("QUORZEL_MACHINE_HOME", (run / "machine").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (run / "cache").c_str(), 1);
  ::setenv("TMPDIR", (run / "tmp").c_str(), 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("TZ", "America/Sao_Paulo", 0);
  ::setenv("QUORZEL_BUILD_DIR", QZ_BUILD_DIR, 0);
  ::setenv("QUORZEL_TEST_DATA", QZ_TEST_DATA, 0);

  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();

  std::error_code ec;
  if (std::getenv("QUORZEL_KEEP_TEST_FOLDERS") == nullptr) std::filesystem::remove_all(run, ec);
  return rc;
}
