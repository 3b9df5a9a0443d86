/*
 * Finds where the programs, shared libraries and samples under test are: from QUORZEL_BUILD_DIR
 * when it is set and not empty, otherwise from folders fixed when the tests were built. It also
 * places the registry file under QUORZEL_HOME and creates unique empty temporary folders.
 */
#include "ToolPaths.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qz::test {

std::filesystem::path buildDir() {
  const char* dir = std::getenv("QUORZEL_BUILD_DIR");
  // An empty QUORZEL_BUILD_DIR counts as unset.
  return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::path(QZ_TEST_DEFAULT_BUILD_DIR);
}

std::filesystem::path quorzelProgram() { return buildDir() / "bin" / "quorzel"; }
std::filesystem::path regsvrProgram() { return buildDir() / "bin" / "quorzel-regsvr"; }
std::filesystem::path componentLibrary() {
  // canonical resolves links to an absolute path and throws if the library is not there.
  return std::filesystem::canonical(buildDir() / "lib" / "libquorzelcom.so");
}
std::filesystem::path runtimeLibrary() { return std::filesystem::canonical(buildDir() / "lib" / "libquorzelrt.so"); }
std::filesystem::path sampleCrl() { return std::filesystem::path(QZ_TEST_SAMPLES_DIR) / "lcr-exemplo.crl"; }

std::filesystem::path registryFilePath() {
  const char* home = std::getenv("QUORZEL_HOME");
  // Fails instead of guessing, so no test ever reads or writes a registry outside its private
  // home.
  if (home == nullptr || *home == '\0') throw std::runtime_error("QUORZEL_HOME is not set");
  return std::filesystem::path(home) / "registry.reg";
}

std::filesystem::path freshFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tools-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in the string's own buffer and creates the folder, so the
  // edited string is the new path.
  if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

}  // namespace qz::test
