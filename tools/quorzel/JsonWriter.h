#pragma once
// Writes one JSON document, indented by two blanks per level. Texts are UTF-8: quotes, backslashes
// and every control character are escaped (control characters as \u00XX), and a byte sequence that
// is not valid UTF-8 is written as U+FFFD, so the output is always valid JSON in valid UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz::cli {

class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();

  // The key of the next member; only inside an object.
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(std::int64_t number);
  JsonWriter& value(std::int32_t number) { return value(static_cast<std::int64_t>(number)); }
  JsonWriter& value(bool flag);
  JsonWriter& null();

  // Shorthands for key(name).value(v).
  template <class T>
  JsonWriter& member(std::string_view name, const T& v) {
    return key(name).value(v);
  }

  // The document written so far, with a final line feed once every container is closed.
  std::string str() const;

  // `text` as a JSON string literal, quotes included.
  static std::string quote(std::string_view text);

 private:
  struct Level {
    bool object;
    bool empty = true;
    bool keyPending = false;
  };
  void beforeValue();
  void open(char bracket, bool object);
  void close(char bracket, bool object);
  void newline();

  std::string out_;
  std::vector<Level> levels_;
};

}  // namespace qz::cli
