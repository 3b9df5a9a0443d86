/*
 * Finds the component's per-user, per-machine and cache folders from environment variables,
 * treating an unset or empty variable as absent, with fixed fallbacks under the home folder or
 * /var/lib.
 */
#include "platform/store/DataHome.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace qz::store {
namespace {

std::filesystem::path envPath(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return {};
  return std::filesystem::path(v);
}

std::filesystem::path homeFolder() {
  auto home = envPath("HOME");
  if (!home.empty()) return home;
  // Without a usable HOME, this uses the password-database entry of the real user id; when that is
  // missing too, it uses the temporary folder.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return std::filesystem::temp_directory_path();
}

}  // namespace

std::filesystem::path userHome() {
  if (auto p = envPath("QUORZEL_HOME"); !p.empty()) return p;
  if (auto p = envPath("XDG_DATA_HOME"); !p.empty()) return p / "quorzel";
  return homeFolder() / ".local" / "share" / "quorzel";
}

std::filesystem::path machineHome() {
  if (auto p = envPath("QUORZEL_MACHINE_HOME"); !p.empty()) return p;
  return "/var/lib/quorzel";
}

std::filesystem::path userCache() {
  if (auto p = envPath("XDG_CACHE_HOME"); !p.empty()) return p / "quorzel";
  return homeFolder() / ".cache" / "quorzel";
}

}  // namespace qz::store
