// What the client's human reports do to texts before they reach a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/quorzel/ReportWriter.h"
#include "tools/quorzel/Utf8Text.h"

namespace {

using qz::cli::printableText;

TEST(Utf8TextTest, PrintableTextDisarmsControlsAndRepairsBytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Emissão válida", "Emissão válida"},
      {"a\x1B]0;titulo\x07z", "a?]0;titulo?z"},  // terminal escapes
      {"linha\ncarro\rtab\t", "linha?carro?tab?"},
      {"csi \xC2\x9B" "31m", "csi ?31m"},  // C1 control U+009B
      {"nbsp\xC2\xA0ok", "nbsp\xC2\xA0ok"},  // U+00A0 is not a control
      {"del\x7F", "del?"},
      {"byte\xFF", "byte\xEF\xBF\xBD"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(printableText(input), expected);
  }
}

TEST(Utf8TextTest, ReportAlignsValuesByCharactersNotBytes) {
  qz::cli::ReportWriter report("Título");
  report.field("Versão", "v2");
  report.field("Número da lista", "1234");
  report.field("CN", "AC\x1B[2J", 2);
  EXPECT_EQ(report.str(),
            "Título\n"
            "  Versão:          v2\n"
            "  Número da lista: 1234\n"
            "    CN:            AC?[2J\n");
}

}  // namespace
