#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kombiva::check {

// One field of a record as the auditor's import reads it.
struct CsvField {
  std::string_view inner;  // without the enclosing encapsulators; doubled ones still doubled
  bool quoted = false;
  bool escaped = false;  // quoted, with a doubled encapsulator inside

  // The value, a doubled encapsulator read as one.
  std::string Value(char encapsulator) const;
  // The value's length in characters (UTF-8 code points).
  size_t CharacterCount(char encapsulator) const;
};

// Splits a record at every delimiter outside the encapsulator. A field is
// encapsulated when it begins with the encapsulator; inside it, a doubled
// encapsulator is a literal one. Reuses `fields`' storage.
void SplitRecord(std::string_view line, char delimiter, char encapsulator, std::vector<CsvField>& fields);

// Length of the UTF-8 sequence at `i`, or 0 when it is not valid there.
size_t Utf8SequenceLength(std::string_view bytes, size_t i);

// The offset of the first byte that is not part of valid UTF-8, or npos.
size_t FirstNonUtf8Byte(std::string_view bytes);

// The bytes with every one that is not part of valid UTF-8 replaced by
// U+FFFD, so that a name or value can go into JSON and HTML.
std::string ValidUtf8(std::string_view bytes);

}  // namespace kombiva::check
