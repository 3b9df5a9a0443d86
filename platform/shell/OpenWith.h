#pragma once
// "Open with the associated program": hands a file to the desktop's opener (xdg-open), without
// waiting for it and without leaving a child process behind for the caller to reap.
#include <filesystem>

namespace qz::shell {

// Starts `xdg-open <file>` (found through PATH) in its own session, with its standard streams on
// /dev/null. Returns true when the opener was started, false when it could not be found or run.
bool openWithAssociatedProgram(const std::filesystem::path& file);

// Whether a desktop session is at hand (DISPLAY or WAYLAND_DISPLAY is set).
bool hasDesktopSession();

}  // namespace qz::shell
