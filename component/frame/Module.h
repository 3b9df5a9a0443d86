#pragma once
// The library's application object: the module lock count (live instances, LockServer locks and
// class objects held by clients) and the library's own file path.
#include <atomic>
#include <cstdint>
#include <string>

namespace qz::frame {

class CQuorzelCOMApp {
 public:
  static CQuorzelCOMApp& instance();

  void lock() noexcept { locks_.fetch_add(1, std::memory_order_acq_rel); }
  void unlock() noexcept { locks_.fetch_sub(1, std::memory_order_acq_rel); }
  std::int32_t lockCount() const noexcept { return locks_.load(std::memory_order_acquire); }

  // Full path of the file this code was loaded from (UTF-8), empty when it cannot be told.
  std::string modulePath() const;

 private:
  std::atomic<std::int32_t> locks_{0};
};

}  // namespace qz::frame
