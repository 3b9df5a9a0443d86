/*
 * Walks UTF-8 text one sequence at a time with utf8SequenceLength, either to clean it for display
 * or to count its characters.
 */
#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

std::string printableText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = utf8SequenceLength(utf8, i);
    // An invalid byte is replaced and skipped on its own, so decoding resumes at the very next
    // byte.
    if (n == 0) {
      out += kReplacementCharacter;
      ++i;
      continue;
    }
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const bool c0 = n == 1 && (lead < 0x20 || lead == 0x7F);
    // The C1 controls U+0080 to U+009F are encoded as C2 80 to C2 9F.
    const bool c1 = n == 2 && lead == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
    if (c0 || c1) {
      out.push_back('?');
    } else {
      out.append(utf8.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    const std::size_t n = utf8SequenceLength(utf8, i);
    i += n == 0 ? 1 : n;
  }
  return count;
}

}  // namespace qz::cli
