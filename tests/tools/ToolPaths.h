#pragma once
// Where the programs under test and the bundled samples are.
#include <filesystem>

namespace qz::test {

// $QUORZEL_BUILD_DIR, or the build folder these tests were configured in.
std::filesystem::path buildDir();
std::filesystem::path quorzelProgram();        // <build>/bin/quorzel
std::filesystem::path regsvrProgram();         // <build>/bin/quorzel-regsvr
std::filesystem::path componentLibrary();      // <build>/lib/libquorzelcom.so, resolved
std::filesystem::path runtimeLibrary();        // <build>/lib/libquorzelrt.so, resolved
std::filesystem::path sampleCrl();             // samples/lcr-exemplo.crl
std::filesystem::path registryFilePath();      // $QUORZEL_HOME/registry.reg

// A new empty folder under this run's TMPDIR.
std::filesystem::path freshFolder();

}  // namespace qz::test
