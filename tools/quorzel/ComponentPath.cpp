/*
 * Completes a typed name to an absolute UTF-8 path and refuses an empty name, a failed completion,
 * or a path that changes when sent to Windows-1252 and back.
 */
#include "tools/quorzel/ComponentPath.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/text/CodePage.h"

namespace qz::cli {

ComponentPath componentPath(std::string_view typed) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(typed), ec);
  if (ec || typed.empty()) return {{}, "não foi possível completar o caminho"};
  std::string path = absolute.string();
  // Any character lost or replaced in Windows-1252 makes the round trip differ.
  if (qz::text::ansiToUtf8(qz::text::utf8ToAnsi(path)) != path) {
    return {{},
            "o caminho tem caracteres que o componente não consegue representar (Windows-1252); renomeie ou copie o "
            "arquivo"};
  }
  return {std::move(path), {}};
}

}  // namespace qz::cli
