#pragma once
// The human-readable reports of quorzel: a title line, then one "label: value" line per field with
// the values lined up. Every text is made safe for a terminal (see printableText) before it is written.
#include <string>
#include <string_view>
#include <vector>

namespace qz::cli {

class ReportWriter {
 public:
  explicit ReportWriter(std::string_view title);

  // A field; `depth` indents the label by two blanks per level below the first.
  void field(std::string_view label, std::string_view value, int depth = 1);

  std::string str() const;

 private:
  struct Line {
    std::string label;
    std::string value;
  };
  std::string title_;
  std::vector<Line> lines_;
};

// A name summary (one "TAG = value" line per component, as the component gives it) on one line,
// its lines joined by ", ".
std::string summaryOnOneLine(const std::string& summary);

}  // namespace qz::cli
