/*
 * Turns a store name in the component's 8-bit text into a folder name. lowerAnsi folds case byte
 * by byte, and storeFolderName rejects unusable names before lower-casing them and converting them
 * to UTF-8.
 */
#include "platform/store/StoreName.h"

#include <array>

#include "platform/text/CodePage.h"

namespace qz::store {

std::string lowerAnsi(std::string_view ansi) {
  std::string out(ansi);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    unsigned char l = b;
    if (b >= 'A' && b <= 'Z') {
      // ASCII capitals and the 0xC0-0xDE capitals sit 0x20 below their small letters: 'A' (0x41)
      // becomes 'a' (0x61).
      l = static_cast<unsigned char>(b + 0x20);
    } else if (b >= 0xC0 && b <= 0xDE && b != 0xD7) {
      l = static_cast<unsigned char>(b + 0x20);
    } else if (b == 0x8A || b == 0x8C || b == 0x8E) {  // Š Œ Ž -> š œ ž
      l = static_cast<unsigned char>(b + 0x10);
    } else if (b == 0x9F) {  // Ÿ -> ÿ
      l = 0xFF;
    }
    c = static_cast<char>(l);
  }
  return out;
}

std::optional<std::string> storeFolderName(std::string_view ansiName) {
  if (ansiName.empty() || ansiName == "." || ansiName.find("..") != std::string_view::npos) return std::nullopt;
  for (const char c : ansiName) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '/' || c == '\\') return std::nullopt;
  }
  std::string folder = text::ansiToUtf8(lowerAnsi(ansiName));
  // This is checked after conversion because each byte from 0xA0 up becomes two UTF-8 bytes, so
  // 128 such bytes give 256.
  if (folder.size() > 255) return std::nullopt;
  return folder;
}

bool isStandardStoreFolder(std::string_view folderName) {
  static constexpr std::array<std::string_view, 4> kStandard{"my", "addressbook", "ca", "root"};
  for (const auto s : kStandard) {
    if (folderName == s) return true;
  }
  return false;
}

}  // namespace qz::store
