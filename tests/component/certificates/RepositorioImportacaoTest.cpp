// The walk over the records of a certificate import file, independent of the stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/certificates/RepositorioImportacao.h"

namespace {

using qz::repositorio::percorrerImportacao;
using qz::repositorio::RegistroImportacao;

struct Walk {
  std::int32_t status;
  std::vector<std::string> records;  // "tipo|rotulo|hex"
};

Walk walk(std::string_view text, std::int32_t answer = 1, std::size_t failAt = 1000) {
  Walk w{0, {}};
  w.status = percorrerImportacao(text, [&](const RegistroImportacao& r) {
    w.records.push_back(r.tipo + "|" + r.rotulo + "|" + r.hex);
    return w.records.size() - 1 == failAt ? answer : 1;
  });
  return w;
}

TEST(RepositorioImportacao, RecordsAndTheirEnds) {
  struct Case {
    std::string text;
    std::int32_t status;
    std::vector<std::string> records;
  };
  const std::vector<Case> cases = {
      {"", 1, {}},
      {"sem registros", 1, {}},
      {"<<root><Raiz><0A0B>>", 1, {"root|Raiz|0A0B"}},
      {"antes <ignorado<ca>entre<AC\r\nX>e<01\r\n02\n03>depois> fora", 1, {"ca|ACX|010203"}},
      {"<<a><b><c>><<d><e><f>>", 1, {"a|b|c", "d|e|f"}},
      {"<<a><b><c>", -402, {"a|b|c"}},                 // the closing ">" never comes
      {"<<a><b><c>><<d><e>", -402, {"a|b|c"}},         // the text ends inside the next record
      {"<<a><b><c", -402, {}},                         // ... inside a field
      {"<", -402, {}},
      {"<<><><>>", 1, {"||"}},
      {">>>", 1, {}},
      {std::string("<<a\0b><c><d>>", 13), 1, {std::string("a\0b|c|d", 7)}},
  };
  for (const Case& c : cases) {
    const Walk w = walk(c.text);
    EXPECT_EQ(w.status, c.status) << c.text;
    EXPECT_EQ(w.records, c.records) << c.text;
  }
}

TEST(RepositorioImportacao, AFailingRecordEndsTheWalk) {
  const Walk w = walk("<<a><b><c>><<d><e><f>><<g><h><i>>", -1101, 1);
  EXPECT_EQ(w.status, -1101);
  EXPECT_EQ(w.records, (std::vector<std::string>{"a|b|c", "d|e|f"}));
}

}  // namespace
