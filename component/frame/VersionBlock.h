#pragma once
#include <map>
#include <optional>
#include <string>

namespace qz::frame {

// The marker that opens the version block inside the library file.
inline constexpr const char* kVersionMarker = "QZVERSIONINFO\n";

extern const char kVersionBlock[];

// Reads the version block out of a library file's bytes (key -> value, UTF-8); no value when the
// file holds none. Looks only at the bytes present.
std::optional<std::map<std::string, std::string>> readVersionBlock(const std::string& fileBytes);

}  // namespace qz::frame
