/*
 * Stores the registry tree as one file in the user's data home. Loads take a shared lock on the
 * folder and parse the file. Updates take an exclusive lock, reread the file, run the caller's
 * change on the tree, and write the serialized result atomically.
 */
#include "platform/com/Registry.h"

#include <string>

#include "platform/store/AtomicFile.h"
#include "platform/store/DataHome.h"

namespace qz::com {
namespace {

constexpr std::uint64_t kRegistryLimit = 64ull << 20;

RegistryTree readFile(const std::filesystem::path& file) {
  const auto bytes = qz::store::readWholeFile(file, kRegistryLimit);
  // When no bytes come back, the registry counts as empty, so a first update starts from an empty
  // tree.
  if (!bytes) return {};
  return RegistryTree::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace

std::filesystem::path registryFile() { return qz::store::userHome() / "registry.reg"; }

RegistryTree loadRegistry() {
  const auto file = registryFile();
  std::error_code ec;
  if (!std::filesystem::exists(file.parent_path(), ec)) return {};
  qz::store::FolderLock lock(file.parent_path(), qz::store::FolderLock::Mode::Shared, false);
  return readFile(file);
}

HRESULT updateRegistry(const std::function<HRESULT(RegistryTree&)>& change) {
  const auto file = registryFile();
  qz::store::FolderLock lock(file.parent_path(), qz::store::FolderLock::Mode::Exclusive, true);
  if (!lock.locked()) return REGDB_E_WRITEREGDB;
  // The file is read under the exclusive lock, so no other writer's change can land between this
  // read and the write below and be lost.
  RegistryTree tree = readFile(file);
  const HRESULT result = change(tree);
  if (FAILED(result)) return result;
  if (!qz::store::writeFileAtomically(file, tree.serialize(), 0644)) return REGDB_E_WRITEREGDB;
  return result;
}

}  // namespace qz::com
