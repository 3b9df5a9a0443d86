#pragma once
// Where users' data lives: the current user's folder ($QUORZEL_HOME) and the machine's
// ($QUORZEL_MACHINE_HOME). Paths are UTF-8, as the operating system takes them.
#include <filesystem>

namespace qz::store {

// $QUORZEL_HOME, else ${XDG_DATA_HOME:-$HOME/.local/share}/quorzel.
std::filesystem::path userHome();

// $QUORZEL_MACHINE_HOME, else /var/lib/quorzel.
std::filesystem::path machineHome();

// ${XDG_CACHE_HOME:-$HOME/.cache}/quorzel: the per-user download cache.
std::filesystem::path userCache();

}  // namespace qz::store
