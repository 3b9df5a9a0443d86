/*
 * Holds the single application object. It finds the library's own file by asking the dynamic
 * loader which file holds the code of instance(), then resolving that name.
 */
#include "component/frame/Module.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace qz::frame {

CQuorzelCOMApp& CQuorzelCOMApp::instance() {
  static CQuorzelCOMApp app;
  return app;
}

std::string CQuorzelCOMApp::modulePath() const {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&CQuorzelCOMApp::instance), &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  // When the name cannot be resolved, the loader's name is returned unchanged.
  if (::realpath(info.dli_fname, resolved) == nullptr) return info.dli_fname;
  return resolved;
}

}  // namespace qz::frame
