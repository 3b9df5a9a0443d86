#pragma once
// What registration writes into HKEY_CLASSES_ROOT and what unregistration removes.
#include <string>

#include "platform/com/ComTypes.h"
#include "platform/com/RegistryTree.h"

namespace qz::frame {

inline constexpr const char* kTypeLibraryHelpString = "QuorzelCOM 2.0.15.1 Type Library";

// Applied to a registry tree, so that the rules can be checked without touching a file. `module`
// is the library's full path (UTF-8). Registration writes every class's tree (class key force-removed
// first), then the type library; unregistration removes both ProgID trees and the class key of every
// class (never the CLSID key itself), then the type library's keys.
HRESULT registerClasses(qz::com::RegistryTree& tree, const std::string& module);
HRESULT unregisterClasses(qz::com::RegistryTree& tree);

// The same on the current user's registry file.
HRESULT registerServer(const std::string& module);
HRESULT unregisterServer();

}  // namespace qz::frame
