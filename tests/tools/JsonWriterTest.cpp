// The JSON the client writes: escaping of hostile texts, and the shape of nested documents.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/quorzel/JsonWriter.h"

namespace {

using qz::cli::JsonWriter;

// One quoting case: a label for the trace, the raw input, and the exact quoted text expected.
struct QuoteCase {
  const char* label;
  std::string input;
  std::string expected;
};

TEST(JsonWriterTest, QuoteEscapesAndRepairsEveryText) {
  const std::vector<QuoteCase> cases = {
      {"plain", "AC Exemplo", "\"AC Exemplo\""},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"line feed", "C = BR\nO = X\n", R"("C = BR\u000AO = X\u000A")"},
      {"other controls", std::string("\x01\t\x1B\x7F", 4), R"("\u0001\u0009\u001B\u007F")"},
      {"NUL inside", std::string("a\0b", 3), R"("a\u0000b")"},
      {"accented UTF-8 kept", "Certificação Válida", "\"Certificação Válida\""},
      {"four-byte UTF-8 kept", "\xF0\x9F\x94\x92", "\"\xF0\x9F\x94\x92\""},
      {"stray byte", "a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"truncated sequence", "a\xC3", "\"a\xEF\xBF\xBD\""},
      {"overlong slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(JsonWriter::quote(c.input), c.expected);
  }
}

// Layout: two spaces of indent per level, one space after the colon, commas at line ends, an empty
// object written as {}, and a newline after the top-level document. key() followed by beginArray()
// makes the array that key's value.
TEST(JsonWriterTest, WritesNestedDocumentsWithCommasInPlace) {
  JsonWriter json;
  json.beginObject()
      .member("verifiqueAssinatura", 1)
      .member("veredito", "Assinatura válida")
      .member("vazio", std::string())
      .member("negativo", std::int32_t{-30031})
      .member("sim", true);
  json.key("assinaturas").beginArray();
  json.beginObject().member("getStatusAssinatura", 1).endObject();
  json.beginObject().endObject();
  json.endArray();
  // A plain array mixes numbers, strings and null, one element per line.
  json.key("lista").beginArray().value(1).value("dois").null().endArray();
  json.endObject();
  EXPECT_EQ(json.str(),
            "{\n"
            "  \"verifiqueAssinatura\": 1,\n"
            "  \"veredito\": \"Assinatura válida\",\n"
            "  \"vazio\": \"\",\n"
            "  \"negativo\": -30031,\n"
            "  \"sim\": true,\n"
            "  \"assinaturas\": [\n"
            "    {\n"
            "      \"getStatusAssinatura\": 1\n"
            "    },\n"
            "    {}\n"
            "  ],\n"
            "  \"lista\": [\n"
            "    1,\n"
            "    \"dois\",\n"
            "    null\n"
            "  ]\n"
            "}\n");
}

// Each misuse throws std::logic_error at the offending call, not when the text is read.
TEST(JsonWriterTest, RefusesMalformedDocuments) {
  {
    JsonWriter json;
    json.beginObject();
    EXPECT_THROW(json.value(1), std::logic_error);  // a member without its key
  }
  {
    JsonWriter json;
    json.beginArray();
    EXPECT_THROW(json.key("x"), std::logic_error);  // a key outside an object
    // endObject inside an array is refused just like key.
    EXPECT_THROW(json.endObject(), std::logic_error);
  }
  {
    JsonWriter json;
    json.beginObject().key("x");
    EXPECT_THROW(json.endObject(), std::logic_error);  // a key without its value
  }
  {
    JsonWriter json;
    json.value(1);
    // Only one top-level value is allowed; after the first is complete, any further value throws.
    EXPECT_THROW(json.value(2), std::logic_error);  // a second document
  }
}

}  // namespace
