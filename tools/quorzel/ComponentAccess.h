#pragma once
// How quorzel reaches the component: as any outside program does, through the runtime's object
// creation by class identifier. When the class is not registered, or its registered library cannot
// be loaded, the component installed beside this program (../lib/libquorzelcom.so) is used instead,
// so that a fresh build works before any registration.
#include <filesystem>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/ComTypes.h"

namespace qz::cli {

// The outcome of one attempt to create an object of the component.
struct ComponentAttempt {
  HRESULT registered = S_OK;          // through the registry
  HRESULT installed = S_OK;           // from the library beside the program, when tried
  bool triedInstalled = false;        // the registry did not serve, the library beside the program was tried
  std::filesystem::path installedLibrary;

  // A Portuguese sentence on why no object could be made.
  std::string failureText(std::string_view className) const;
};

// <folder of this program>/../lib/libquorzelcom.so; empty when the program's own path is unknown.
std::filesystem::path installedComponentLibrary();

// A new instance of the component's class `clsid`, asked for `iid`, in `*out` (null on failure).
ComponentAttempt createComponentObject(const GUID& clsid, const GUID& iid, void** out);

template <class I>
ComponentAttempt createComponentObject(const GUID& clsid, qz::com::ComPtr<I>& object) {
  return createComponentObject(clsid, I::iid, object.outVoid());
}

}  // namespace qz::cli
