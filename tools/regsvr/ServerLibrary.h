#pragma once
// One in-process server library loaded with dlopen, closed at the end of its life.
#include <memory>
#include <string>

namespace qz::regsvr {

class ServerLibrary {
 public:
  // Loads the library at `path` (resolved immediately, kept local). On failure the object holds no
  // library and error() says why.
  explicit ServerLibrary(const std::string& path);

  bool loaded() const noexcept { return handle_ != nullptr; }
  const std::string& error() const noexcept { return error_; }

  // The address of an exported symbol; null when the library does not export it.
  void* symbol(const char* name) const;

 private:
  struct Closer {
    void operator()(void* handle) const noexcept;
  };
  std::unique_ptr<void, Closer> handle_;
  std::string error_;
};

}  // namespace qz::regsvr
