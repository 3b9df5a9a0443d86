// quorzel-regsvr: registers an in-process automation server (DllRegisterServer), removes its
// registration (-u, DllUnregisterServer) or shows its library file's version block (--versao).
// Exit status: 0 success, 1 failure, 2 wrong usage.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/com/ComTypes.h"
#include "tools/regsvr/RegsvrOptions.h"
#include "tools/regsvr/ServerLibrary.h"
#include "tools/regsvr/VersionReport.h"

namespace {

using qz::regsvr::RegsvrOptions;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The platform's codes for a library that cannot be loaded and for a missing entry point.
constexpr HRESULT kModuleNotFound = HRESULT_MOD_NOT_FOUND;
constexpr HRESULT kProcNotFound = hr(0x8007007F);

std::string hex(HRESULT code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

// The library named on the command line, made absolute so that a name without a folder is never
// looked up in the loader's search path.
// Empty when the current folder cannot be known.
std::filesystem::path absoluteLibrary(const std::string& given) {
  std::error_code ec;
  auto path = std::filesystem::absolute(given, ec);
  return ec ? std::filesystem::path() : path;
}

int runRegistration(const RegsvrOptions& options) {
  const std::string library = absoluteLibrary(options.library).string();
  const bool unregister = options.mode == RegsvrOptions::Mode::Unregister;
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto fail = [&](const std::string& message) {
    if (!options.silent) std::cerr << message << '\n';
    return kExitFailure;
  };
  if (library.empty()) return fail("Não foi possível completar o caminho de \"" + options.library + "\".");

  const qz::regsvr::ServerLibrary server(library);
  if (!server.loaded()) {
    return fail("Não foi possível carregar o módulo \"" + library + "\" (" + hex(kModuleNotFound) + "): " +
                server.error());
  }
  auto entry = reinterpret_cast<DllRegisterServerFn>(server.symbol(entryName));
  if (entry == nullptr) {
    return fail("O módulo \"" + library + "\" foi carregado, mas o ponto de entrada " + entryName +
                " não foi encontrado (" + hex(kProcNotFound) + ").");
  }
  const HRESULT result = entry();
  if (FAILED(result)) {
    return fail(std::string(entryName) + " em \"" + library + "\" falhou; código de retorno " + hex(result) + ".");
  }
  if (!options.silent) {
    std::cout << entryName << " em \"" << library << "\" concluído com sucesso (" << hex(result) << ").\n";
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  std::string error;
  const auto options = qz::regsvr::parseRegsvrOptions(args, error);
  if (!options) {
    std::cerr << "quorzel-regsvr: " << error << "\n\n" << qz::regsvr::regsvrUsage();
    return kExitUsage;
  }
  switch (options->mode) {
    case RegsvrOptions::Mode::Help:
      std::cout << qz::regsvr::regsvrUsage();
      return kExitOk;
    case RegsvrOptions::Mode::Version:
      return qz::regsvr::printVersionReport(options->library, std::cout, std::cerr);
    case RegsvrOptions::Mode::Register:
    case RegsvrOptions::Mode::Unregister:
      break;
  }
  return runRegistration(*options);
}
