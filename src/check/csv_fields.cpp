#include "check/csv_fields.h"

#include <cstdint>
#include <cstring>

namespace kombiva::check {
namespace {

// The end of an encapsulated field's text: the encapsulator that is not
// doubled, or the line's end when there is none.
size_t ClosingEncapsulator(std::string_view line, size_t from, char encapsulator) {
  for (size_t i = line.find(encapsulator, from); i != std::string_view::npos; i = line.find(encapsulator, i + 2)) {
    if (i + 1 == line.size() || line[i + 1] != encapsulator) return i;
  }
  return line.size();
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Overlong forms, surrogates and values above U+10FFFF are no valid UTF-8.
size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length > bytes.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if (!IsContinuation(at(i + k))) return 0;
  }
  unsigned char second = at(i + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;  // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // above U+10FFFF
  return length;
}

std::string CsvField::Value(char encapsulator) const {
  if (!quoted) return std::string(inner);
  std::string value;
  value.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    value += inner[i];
    if (inner[i] == encapsulator && i + 1 < inner.size() && inner[i + 1] == encapsulator) ++i;
  }
  return value;
}

// Every byte that starts a character counts; a doubled encapsulator is one.
size_t CsvField::CharacterCount(char encapsulator) const {
  size_t count = 0;
  for (char byte : inner) count += IsContinuation(static_cast<unsigned char>(byte)) ? 0 : 1;
  if (!quoted) return count;
  for (size_t i = inner.find(encapsulator); i != std::string_view::npos; i = inner.find(encapsulator, i + 1)) {
    if (i + 1 < inner.size() && inner[i + 1] == encapsulator) {
      --count;
      ++i;
    }
  }
  return count;
}

void SplitRecord(std::string_view line, char delimiter, char encapsulator, std::vector<CsvField>& fields) {
  fields.clear();
  size_t start = 0;
  while (true) {
    CsvField field;
    field.offset = start;
    size_t end;
    if (start < line.size() && line[start] == encapsulator) {
      size_t close = ClosingEncapsulator(line, start + 1, encapsulator);
      field.quoted = true;
      field.inner = line.substr(start + 1, close - start - 1);
      end = line.find(delimiter, close);
    } else {
      end = line.find(delimiter, start);
      field.inner = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    }
    if (end == std::string_view::npos) end = line.size();
    field.raw = line.substr(start, end - start);
    fields.push_back(field);
    if (end == line.size()) return;
    start = end + 1;
  }
}

// Plain ASCII, the common case, is passed over eight bytes at a time.
size_t FirstNonUtf8Byte(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    uint64_t eight;
    if (i + sizeof eight <= bytes.size()) {
      std::memcpy(&eight, bytes.data() + i, sizeof eight);
      if ((eight & 0x8080808080808080u) == 0) {
        i += sizeof eight;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::string ValidUtf8(std::string_view bytes) {
  std::string text;
  while (!bytes.empty()) {
    size_t bad = FirstNonUtf8Byte(bytes);
    text += bytes.substr(0, bad);
    if (bad == std::string_view::npos) break;
    text += "\xEF\xBF\xBD";
    bytes.remove_prefix(bad + 1);
  }
  return text;
}

}  // namespace kombiva::check
