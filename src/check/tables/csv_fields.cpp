#include "check/tables/csv_fields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kombiva::check {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The first `byte` in [from, size), or size: most texts are short, and for
// those a look at each byte costs less than a call of memchr.
size_t FindByte(const char* bytes, size_t from, size_t size, char byte) {
  constexpr size_t kLookFirst = 24;
  for (size_t end = std::min(size, from + kLookFirst); from < end; ++from) {
    if (bytes[from] == byte) return from;
  }
  if (from == size) return size;
  const void* found = std::memchr(bytes + from, byte, size - from);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - bytes) : size;
}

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
  if (!escaped) return std::string(inner);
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
  if (!escaped) return count;
  for (size_t i = inner.find(encapsulator); i != std::string_view::npos; i = inner.find(encapsulator, i + 1)) {
    if (i + 1 < inner.size() && inner[i + 1] == encapsulator) {
      --count;
      ++i;
    }
  }
  return count;
}

// Texts are searched for their end as FindByte does, since they may be
// long; the delimiter tends to follow at once, and numbers are short, so
// those are looked for byte by byte.
void SplitRecord(std::string_view line, char delimiter, char encapsulator, std::vector<CsvField>& fields) {
  fields.clear();
  const char* bytes = line.data();
  size_t size = line.size();
  for (size_t start = 0;;) {
    CsvField field;
    size_t end = start;
    if (start < size && bytes[start] == encapsulator) {
      // The text ends at an encapsulator that is not doubled, or with the line.
      field.quoted = true;
      size_t close = start + 1;
      while (true) {
        close = FindByte(bytes, close, size, encapsulator);
        if (close == size) break;
        if (close + 1 == size || bytes[close + 1] != encapsulator) break;
        field.escaped = true;
        close += 2;
      }
      field.inner = line.substr(start + 1, close - start - 1);
      end = close;
    }
    while (end < size && bytes[end] != delimiter) ++end;
    if (!field.quoted) field.inner = line.substr(start, end - start);
    fields.push_back(field);
    if (end >= size) return;
    start = end + 1;
  }
}

namespace {

// Whether the `count` eight-byte words at `bytes` are plain ASCII.
bool IsAscii(const char* bytes, size_t count) {
  uint64_t any = 0;
  for (size_t k = 0; k < count; ++k) {
    uint64_t eight;
    std::memcpy(&eight, bytes + k * sizeof eight, sizeof eight);
    any |= eight;
  }
  return (any & 0x8080808080808080u) == 0;
}

}  // namespace

// Plain ASCII, the common case, is passed over 32 and then eight bytes at
// a time.
size_t FirstNonUtf8Byte(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    if (i + 32 <= bytes.size() && IsAscii(bytes.data() + i, 4)) {
      i += 32;
      continue;
    }
    if (i + 8 <= bytes.size() && IsAscii(bytes.data() + i, 1)) {
      i += 8;
      continue;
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
