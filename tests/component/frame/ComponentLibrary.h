/*
 * Wraps the component's shared library for the tests. The constructor opens it and resolves its
 * four entry points, the destructor closes it, and loaded() tells whether all four were found.
 */
#pragma once
// The component loaded the way a client loads it: dlopen by path, exports looked up by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/com/ComTypes.h"

namespace qz::abitest {

inline std::string componentPath() {
  const char* build = std::getenv("QUORZEL_BUILD_DIR");
  // Without QUORZEL_BUILD_DIR, the path is the relative build/lib/libquorzelcom.so, resolved
  // against the working directory.
  return std::string(build != nullptr ? build : "build") + "/lib/libquorzelcom.so";
}

struct ComponentLibrary {
  void* handle = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
  DllRegisterServerFn registerServer = nullptr;
  DllRegisterServerFn unregisterServer = nullptr;

  ComponentLibrary() {
    // RTLD_NOW makes any unresolved symbol fail the open itself. RTLD_LOCAL keeps the library's
    // symbols out of the global scope, so they are reached only through this handle.
    handle = ::dlopen(componentPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return;
    getClassObject = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
    registerServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, "DllUnregisterServer"));
  }
  ~ComponentLibrary() {
    if (handle != nullptr) ::dlclose(handle);
  }
  // Copying is forbidden so that the handle is closed only once.
  ComponentLibrary(const ComponentLibrary&) = delete;
  ComponentLibrary& operator=(const ComponentLibrary&) = delete;
  bool loaded() const { return getClassObject && canUnloadNow && registerServer && unregisterServer; }
};

}  // namespace qz::abitest
