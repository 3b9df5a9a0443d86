/*
 * Collects report lines and aligns them only in str(), once the longest label is known.
 */
#include "tools/quorzel/ReportWriter.h"

#include <algorithm>

#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

ReportWriter::ReportWriter(std::string_view title) : title_(printableText(title)) {}

void ReportWriter::field(std::string_view label, std::string_view value, int depth) {
  // A depth below 1 is treated as 1, so every label is indented by at least two blanks; depth 2
  // gives four.
  const auto indent = static_cast<std::size_t>(std::max(depth, 1)) * 2;
  lines_.push_back(Line{std::string(indent, ' ') + printableText(label) + ':', printableText(value)});
}

std::string ReportWriter::str() const {
  std::size_t width = 0;
  for (const auto& line : lines_) width = std::max(width, characterCount(line.label));
  std::string out = title_ + '\n';
  for (const auto& line : lines_) {
    out += line.label;
    // Padding counts characters, not bytes, so accented labels line up. For example, if the widest
    // label has 10 characters, a 7-character label gets 4 blanks before its value.
    out.append(width - characterCount(line.label) + 1, ' ');
    out += line.value;
    out += '\n';
  }
  return out;
}

std::string summaryOnOneLine(const std::string& summary) {
  std::string out;
  std::size_t start = 0;
  // Empty lines are dropped, so "A = 1\n\nB = 2\n" gives "A = 1, B = 2".
  while (start < summary.size()) {
    std::size_t end = summary.find('\n', start);
    if (end == std::string::npos) end = summary.size();
    if (end > start) {
      if (!out.empty()) out += ", ";
      out.append(summary, start, end - start);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace qz::cli
