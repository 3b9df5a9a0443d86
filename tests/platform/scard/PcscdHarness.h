#pragma once
// A private smart-card service for tests: the real pcscd, started in the foreground with a reader
// configuration of its own (the virtual reader driver of vsmartcard-vpcd), its run folder (and so its
// socket) inside the test's temporary folder, and in mount and network namespaces of its own where
// the system allows them, so that it neither meets a system daemon nor a real reader. The test plays
// the card itself: VirtualCard connects to the reader's socket and answers the driver's requests.
//
//   PcscdHarness pcscd;
//   if (!pcscd.unavailable().empty()) GTEST_SKIP() << pcscd.unavailable();
//   VirtualCard card(pcscd);  // a card in the reader until `card` ends
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace qz::test {

class PcscdHarness {
 public:
  // Starts pcscd and points this process's smart-card client at it (PCSCLITE_CSOCK_NAME), which must
  // happen before the process's first smart-card call. Waits until the daemon answers.
  PcscdHarness();
  // Stops the daemon (SIGTERM, then SIGKILL) and waits for it.
  ~PcscdHarness();
  PcscdHarness(const PcscdHarness&) = delete;
  PcscdHarness& operator=(const PcscdHarness&) = delete;

  // Why pcscd cannot run here; empty when it runs.
  const std::string& unavailable() const { return unavailable_; }
  // The daemon's output so far (for failure messages).
  std::string log() const;
  // The TCP port of the virtual reader's first slot.
  unsigned short port() const { return port_; }
  // A TCP socket connected to the reader's card slot, made in the daemon's network namespace; -1 on failure.
  int connectCardSocket() const;
  // The names of the readers the service lists (empty on any failure).
  std::string readerNames() const;

 private:
  void start();
  void stop();

  std::filesystem::path folder_;
  std::filesystem::path logFile_;
  pid_t pid_ = -1;
  bool ownNetwork_ = false;
  unsigned short port_ = 0;
  std::string unavailable_;
};

// A card in the virtual reader while the object lives: answers power on/off and reset silently, the
// ATR request with a T=0 ATR, and every command APDU with 90 00.
class VirtualCard {
 public:
  explicit VirtualCard(const PcscdHarness& pcscd);
  ~VirtualCard();  // takes the card out
  VirtualCard(const VirtualCard&) = delete;
  VirtualCard& operator=(const VirtualCard&) = delete;

  bool connected() const { return fd_ >= 0; }

 private:
  void serve();

  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Polls `condition` until it holds or `timeout` passes; its last answer.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace qz::test
