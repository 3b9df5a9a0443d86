/*
 * Launches xdg-open on a file with a double fork. The caller forks an intermediate child, which
 * starts a new session, forks the opener and exits once it knows whether the exec worked, so the
 * caller only waits for that short-lived child. A close-on-exec pipe carries errno back from a
 * failed exec, and end of file on it means the exec succeeded. findInPath walks PATH by hand
 * because execv does no search.
 */
#include "platform/shell/OpenWith.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qz::shell {
namespace {

std::string findInPath(const char* program) {
  const char* path = std::getenv("PATH");
  // Without PATH a fixed list is searched. An empty entry, as in "a::b" or a trailing colon, means
  // the current folder.
  const std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The <= lets the entry after a trailing colon be tried; once end + 1 passes the end of the
  // text, the loop stops.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    const std::string_view dir = dirs.substr(start, end - start);
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / program;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate.string();
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

bool hasDesktopSession() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool openWithAssociatedProgram(const std::filesystem::path& file) {
  const std::string opener = findInPath("xdg-open");
  if (opener.empty()) return false;
  const std::string target = file.string();
  const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devnull < 0) return false;
  int report[2];
  // Both ends are close-on-exec: a successful exec closes the write end in the opener, and the
  // intermediate then reads end of file.
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(devnull);
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(devnull);
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    // The intermediate process: starts the opener in a new session and tells its parent whether
    // the exec went through (the pipe closes on a successful exec), then leaves, so the opener is
    // adopted by init and the caller never has to reap it.
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      ::close(report[0]);
      ::dup2(devnull, 0);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      const char* argv[] = {opener.c_str(), target.c_str(), nullptr};
      ::execv(opener.c_str(), const_cast<char* const*>(argv));
      const int err = errno;
      (void)!::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    ::close(report[1]);
    // A failed second fork exits with 1, which the caller turns into false.
    if (grandchild < 0) ::_exit(1);
    int err = 0;
    ssize_t n;
    do {
      // The read returns 0 when the exec closed the write end, or >0 when the opener wrote its
      // errno. The intermediate closed its own write copy first; without that, the read would
      // never see end of file.
      n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::_exit(n == 0 ? 0 : 1);
  }
  ::close(devnull);
  ::close(report[0]);
  ::close(report[1]);
  int status = 0;
  // Only the intermediate is reaped, and it exits almost at once. EINTR retries the wait; any
  // other error gives false.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qz::shell
