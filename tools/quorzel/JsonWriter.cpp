/*
 * Builds the JSON text in out_, while levels_ tracks each open container: whether it is an object,
 * whether it has members yet and whether a key awaits its value. beforeValue and key emit commas
 * and indented newlines from that state. They throw logic_error on misuse, such as a second
 * top-level value, an object member without a key, or closing the wrong kind of container.
 */
#include "tools/quorzel/JsonWriter.h"

#include <cstdio>
#include <stdexcept>

#include "tools/quorzel/Utf8Text.h"

namespace qz::cli {

std::string JsonWriter::quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch == '"' || ch == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(ch));
      ++i;
    } else if (ch < 0x20 || ch == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(ch));
      out += escaped;
      ++i;
    } else if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
      ++i;
    } else if (const std::size_t n = utf8SequenceLength(text, i); n != 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += kReplacementCharacter;
      ++i;
    }
  }
  out.push_back('"');
  return out;
}

void JsonWriter::newline() {
  out_.push_back('\n');
  out_.append(levels_.size() * 2, ' ');
}

void JsonWriter::beforeValue() {
  if (levels_.empty()) {
    if (!out_.empty()) throw std::logic_error("JsonWriter: one document only");
    return;
  }
  Level& level = levels_.back();
  if (level.object) {
    if (!level.keyPending) throw std::logic_error("JsonWriter: a member needs its key");
    level.keyPending = false;
    return;
  }
  // In an array, each value after the first is preceded by a comma, and every value goes on its
  // own indented line; in an object the key already did this.
  if (!level.empty) out_.push_back(',');
  level.empty = false;
  newline();
}

JsonWriter& JsonWriter::key(std::string_view name) {
  if (levels_.empty() || !levels_.back().object || levels_.back().keyPending) {
    throw std::logic_error("JsonWriter: a key belongs inside an object, before its value");
  }
  Level& level = levels_.back();
  if (!level.empty) out_.push_back(',');
  level.empty = false;
  level.keyPending = true;
  newline();
  out_ += quote(name);
  out_ += ": ";
  return *this;
}

void JsonWriter::open(char bracket, bool object) {
  beforeValue();
  out_.push_back(bracket);
  levels_.push_back(Level{object});
}

void JsonWriter::close(char bracket, bool object) {
  if (levels_.empty() || levels_.back().object != object || levels_.back().keyPending) {
    throw std::logic_error("JsonWriter: unbalanced containers");
  }
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  // An empty container closes right after its opening bracket, giving {} or []. Otherwise the
  // closing bracket gets its own line at the outer indent, because the level was popped first.
  if (!empty) newline();
  out_.push_back(bracket);
}

JsonWriter& JsonWriter::beginObject() {
  open('{', true);
  return *this;
}
JsonWriter& JsonWriter::endObject() {
  close('}', true);
  return *this;
}
JsonWriter& JsonWriter::beginArray() {
  open('[', false);
  return *this;
}
JsonWriter& JsonWriter::endArray() {
  close(']', false);
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  beforeValue();
  out_ += quote(text);
  return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
  beforeValue();
  out_ += std::to_string(number);
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  beforeValue();
  out_ += flag ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out_ += "null";
  return *this;
}

std::string JsonWriter::str() const { return levels_.empty() && !out_.empty() ? out_ + "\n" : out_; }

}  // namespace qz::cli
