/*
 * Owns a dlopen handle: the constructor loads the library, symbol looks up names, and Closer calls
 * dlclose when the object is destroyed.
 */
#include "tools/regsvr/ServerLibrary.h"

#include <dlfcn.h>

namespace qz::regsvr {

void ServerLibrary::Closer::operator()(void* handle) const noexcept { ::dlclose(handle); }

ServerLibrary::ServerLibrary(const std::string& path) {
  ::dlerror();
  handle_.reset(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!handle_) {
    const char* why = ::dlerror();
    error_ = why != nullptr ? why : "erro desconhecido";
  }
}

void* ServerLibrary::symbol(const char* name) const {
  if (!handle_) return nullptr;
  return ::dlsym(handle_.get(), name);
}

}  // namespace qz::regsvr
