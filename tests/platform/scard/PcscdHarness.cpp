#include "PcscdHarness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winscard.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace qz::test {
namespace {

namespace fs = std::filesystem;

// The port vpcd listens on unless told otherwise; each further slot of the reader uses the next one.
constexpr unsigned short kDefaultVpcdPort = 0x8C7B;

fs::path firstExisting(std::initializer_list<const char*> candidates) {
  for (const char* c : candidates) {
    std::error_code ec;
    if (fs::exists(c, ec)) return c;
  }
  return {};
}

fs::path makeFolder() {
  std::string tmpl = (fs::temp_directory_path() / "pcscd-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) return {};
  return tmpl;
}

bool bindable(unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Two consecutive free ports (the reader's two slots), for a daemon that shares this network namespace.
unsigned short freePortPair() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned short port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
    ::close(fd);
    if (port != 0 && port < 65535 && bindable(port) && bindable(static_cast<unsigned short>(port + 1))) return port;
  }
  return 0;
}

// Everything the child needs, prepared before fork: after it only system calls are made.
struct ChildPlan {
  bool root = false;
  std::string runFolder, pcscd, confFolder, uidMap, gidMap;
  int logFd = -1;
};

bool writeAll(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

bool loopbackUp() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  return ok;
}

[[noreturn]] void runChild(const ChildPlan& plan) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  ::dup2(plan.logFd, STDOUT_FILENO);
  ::dup2(plan.logFd, STDERR_FILENO);
  auto fail = [](const char* what) {
    const std::string line = std::string("harness: ") + what + ": " + std::strerror(errno) + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(127);
  };
  if (plan.root) {
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) fail("unshare");
    if (!loopbackUp()) fail("loopback");
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) fail("unshare");
    if (!writeAll("/proc/self/setgroups", "deny") || !writeAll("/proc/self/uid_map", plan.uidMap) ||
        !writeAll("/proc/self/gid_map", plan.gidMap)) {
      fail("user namespace map");
    }
  }
  // The daemon's fixed run folder (/run/pcscd) becomes the test's folder, in this process only.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail("private mounts");
  if (::mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) fail("tmpfs on /run");
  if (::mkdir("/run/pcscd", 0755) != 0) fail("mkdir /run/pcscd");
  if (::mount(plan.runFolder.c_str(), "/run/pcscd", nullptr, MS_BIND, nullptr) != 0) fail("bind /run/pcscd");
  const char* argv[] = {"pcscd", "--foreground", "--config", plan.confFolder.c_str(), nullptr};
  ::execv(plan.pcscd.c_str(), const_cast<char* const*>(argv));
  fail("exec pcscd");
  ::_exit(127);
}

}  // namespace

PcscdHarness::PcscdHarness() { start(); }

PcscdHarness::~PcscdHarness() { stop(); }

std::string PcscdHarness::log() const {
  std::ifstream in(logFile_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void PcscdHarness::start() {
  const fs::path pcscd = firstExisting({"/usr/sbin/pcscd", "/usr/local/sbin/pcscd", "/sbin/pcscd"});
  const fs::path driver = firstExisting({"/usr/lib/pcsc/drivers/serial/libifdvpcd.so",
                                         "/usr/lib/x86_64-linux-gnu/pcsc/drivers/serial/libifdvpcd.so",
                                         "/usr/local/lib/pcsc/drivers/serial/libifdvpcd.so"});
  if (pcscd.empty()) {
    unavailable_ = "pcscd is not installed (Debian package pcscd)";
    return;
  }
  if (driver.empty()) {
    unavailable_ = "the virtual reader driver is not installed (Debian package vsmartcard-vpcd)";
    return;
  }
  folder_ = makeFolder();
  if (folder_.empty()) {
    unavailable_ = "no temporary folder for pcscd";
    return;
  }
  const fs::path run = folder_ / "run";
  const fs::path conf = folder_ / "reader.conf.d";
  fs::create_directories(run);
  fs::create_directories(conf);
  ::chmod(run.c_str(), 0755);
  logFile_ = folder_ / "pcscd.log";

  ChildPlan plan;
  plan.root = ::geteuid() == 0;
  ownNetwork_ = plan.root;
  port_ = ownNetwork_ ? kDefaultVpcdPort : freePortPair();
  if (port_ == 0) {
    unavailable_ = "no free TCP port pair for the virtual reader";
    return;
  }
  {
    std::ofstream reader(conf / "vpcd");
    reader << "FRIENDLYNAME \"Quorzel Leitora Virtual\"\n"
           << "DEVICENAME /dev/null:" << port_ << "\n"
           << "LIBPATH " << driver.string() << "\n"
           << "CHANNELID " << port_ << "\n";
  }
  plan.runFolder = run.string();
  plan.pcscd = pcscd.string();
  plan.confFolder = conf.string();
  plan.uidMap = "0 " + std::to_string(::getuid()) + " 1";
  plan.gidMap = "0 " + std::to_string(::getgid()) + " 1";
  plan.logFd = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (plan.logFd < 0) {
    unavailable_ = "cannot write the pcscd log";
    return;
  }

  const std::string socket = (run / "pcscd.comm").string();
  ::setenv("PCSCLITE_CSOCK_NAME", socket.c_str(), 1);

  pid_ = ::fork();
  if (pid_ == 0) runChild(plan);
  ::close(plan.logFd);
  if (pid_ < 0) {
    unavailable_ = std::string("fork: ") + std::strerror(errno);
    return;
  }

  // Ready when the daemon answers a context request; gone when it ended.
  const bool ready = waitUntil(
      [&] {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          return true;
        }
        std::error_code ec;
        if (!fs::exists(socket, ec)) return false;
        SCARDCONTEXT context = 0;
        if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) return false;
        SCardReleaseContext(context);
        return true;
      },
      std::chrono::seconds(20));
  if (pid_ < 0 || !ready) {
    unavailable_ = "pcscd cannot run here (it needs mount namespaces: root, or unprivileged user namespaces): " + log();
    stop();
  }
}

void PcscdHarness::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  const bool ended = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(5));
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

int PcscdHarness::connectCardSocket() const {
  if (pid_ <= 0) return -1;
  int fd = -1;
  // Network namespaces belong to threads: join the daemon's in a thread of its own.
  std::thread joiner([&] {
    if (ownNetwork_) {
      const int ns = ::open(("/proc/" + std::to_string(pid_) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
      if (ns < 0) return;
      const bool joined = ::setns(ns, CLONE_NEWNET) == 0;
      ::close(ns);
      if (!joined) return;
    }
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  });
  joiner.join();
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string PcscdHarness::readerNames() const {
  SCARDCONTEXT context = 0;
  if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) return {};
  std::string names;
  DWORD size = 0;
  if (SCardListReaders(context, nullptr, nullptr, &size) == SCARD_S_SUCCESS && size > 0) {
    std::vector<char> list(size, '\0');
    if (SCardListReaders(context, nullptr, list.data(), &size) == SCARD_S_SUCCESS) {
      for (char& c : list) {
        if (c == '\0') c = '\n';
      }
      names.assign(list.data(), list.size());
    }
  }
  SCardReleaseContext(context);
  return names;
}

VirtualCard::VirtualCard(const PcscdHarness& pcscd) : fd_(pcscd.connectCardSocket()) {
  if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
}

VirtualCard::~VirtualCard() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

// The reader's messages: a 16-bit big-endian length, then that many bytes. One byte is a control
// request (0 power off, 1 power on, 2 reset: no answer; 4 the ATR); more bytes are a command APDU.
void VirtualCard::serve() {
  static constexpr std::array<std::uint8_t, 4> kAtr = {0x3B, 0x02, 0x14, 0x50};  // T=0, two historical bytes
  static constexpr std::array<std::uint8_t, 2> kOk = {0x90, 0x00};
  auto readExactly = [this](std::uint8_t* into, std::size_t length) {
    std::size_t got = 0;
    while (got < length) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 100);
      if (stop_) return false;
      if (ready <= 0) continue;
      const ssize_t n = ::recv(fd_, into + got, length - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  auto answer = [this](const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::uint8_t> message = {static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    message.insert(message.end(), bytes, bytes + length);
    return ::send(fd_, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
  };
  std::vector<std::uint8_t> body;
  while (!stop_) {
    std::array<std::uint8_t, 2> header{};
    if (!readExactly(header.data(), header.size())) return;
    body.assign((static_cast<std::size_t>(header[0]) << 8) | header[1], 0);
    if (!body.empty() && !readExactly(body.data(), body.size())) return;
    if (body.size() == 1) {
      if (body[0] == 4 && !answer(kAtr.data(), kAtr.size())) return;
    } else if (!body.empty() && !answer(kOk.data(), kOk.size())) {
      return;
    }
  }
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace qz::test
