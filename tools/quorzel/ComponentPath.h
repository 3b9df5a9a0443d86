#pragma once
// A file name typed by the user, made ready for the component: completed to an absolute path (the
// component resolves names itself) and checked to be representable in Windows-1252, the code page
// the component takes file names in. A name it cannot represent would reach it as another name.
#include <string>
#include <string_view>

namespace qz::cli {

struct ComponentPath {
  std::string path;   // absolute, UTF-8; empty when `error` is set
  std::string error;  // a Portuguese sentence (without final full stop) on why the name cannot be used
};

ComponentPath componentPath(std::string_view typed);

}  // namespace qz::cli
