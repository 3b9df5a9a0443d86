#include <cstring>

#include "component/frame/VersionBlock.h"

namespace qz::frame {

std::optional<std::map<std::string, std::string>> readVersionBlock(const std::string& bytes) {
  const std::string marker = kVersionMarker;
  std::size_t at = bytes.find(marker);
  // The marker text also appears in the code that looks for it; the block is the occurrence whose
  // next line is a key=value line.
  while (at != std::string::npos) {
    const std::size_t start = at + marker.size();
    const std::size_t end = bytes.find('\0', start);
    if (end != std::string::npos) {
      std::map<std::string, std::string> out;
      std::size_t pos = start;
      while (pos < end) {
        std::size_t eol = bytes.find('\n', pos);
        if (eol == std::string::npos || eol > end) eol = end;
        const std::string line = bytes.substr(pos, eol - pos);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && eq > 0) out.emplace(line.substr(0, eq), line.substr(eq + 1));
        pos = eol + 1;
      }
      if (out.count("FileVersion") != 0) return out;
    }
    at = bytes.find(marker, at + 1);
  }
  return std::nullopt;
}

}  // namespace qz::frame
