#include "tools/quorzel/ComponentAccess.h"

#include <system_error>

#include "platform/com/ObjectCreation.h"
#include "tools/quorzel/StatusCodes.h"

namespace qz::cli {
namespace {

// Answers of the registry path after which the library beside the program is tried: the class is
// not registered, or its registered library cannot be loaded or is not a server of this class.
bool worthFallingBack(HRESULT h) {
  return h == REGDB_E_CLASSNOTREG || h == HRESULT_MOD_NOT_FOUND || h == CO_E_ERRORINDLL ||
         h == CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace

std::filesystem::path installedComponentLibrary() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return (self.parent_path() / ".." / "lib" / "libquorzelcom.so").lexically_normal();
}

ComponentAttempt createComponentObject(const GUID& clsid, const GUID& iid, void** out) {
  ComponentAttempt attempt;
  attempt.registered = qz::com::createInstance(clsid, nullptr, iid, out);
  if (SUCCEEDED(attempt.registered) || !worthFallingBack(attempt.registered)) return attempt;

  attempt.triedInstalled = true;
  attempt.installedLibrary = installedComponentLibrary();
  if (attempt.installedLibrary.empty()) {
    attempt.installed = HRESULT_MOD_NOT_FOUND;
    return attempt;
  }
  attempt.installed = qz::com::createInstanceFromLibrary(attempt.installedLibrary.string(), clsid, nullptr, iid, out);
  return attempt;
}

std::string ComponentAttempt::failureText(std::string_view className) const {
  std::string text = "não foi possível acessar o componente QuorzelCOM (classe " + std::string(className) +
                     "): pelo registro, " + hresultText(registered);
  if (triedInstalled) {
    text += "; pela biblioteca " +
            (installedLibrary.empty() ? std::string("instalada junto ao programa") : installedLibrary.string()) +
            ", " + hresultText(installed);
  }
  return text + ".";
}

}  // namespace qz::cli
