#pragma once
// The current user's HKEY_CLASSES_ROOT, kept as REGEDIT4 text in $QUORZEL_HOME/registry.reg.
// Reads see a whole file; every change is a read-modify-write under the folder's lock, written to
// a temporary file and renamed into place.
#include <filesystem>
#include <functional>

#include "platform/com/ComTypes.h"
#include "platform/com/RegistryTree.h"

namespace qz::com {

std::filesystem::path registryFile();

// The registry as it stands (empty when there is no file yet).
RegistryTree loadRegistry();

// Applies `change` to the registry and saves the result, all under the folder's exclusive lock.
// The change's result is returned; the file is written only when it succeeds.
// REGDB_E_WRITEREGDB when the folder cannot be locked or the file cannot be written.
HRESULT updateRegistry(const std::function<HRESULT(RegistryTree&)>& change);

}  // namespace qz::com
