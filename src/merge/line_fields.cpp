/*
 * Locates the semicolon-separated fields of a CSV line as byte offsets without copying, either one
 * field by number or many in one pass.
 */
#include "merge/line_fields.h"

namespace kombiva {

size_t NthSemicolon(std::string_view line, int n) {
  size_t position = std::string_view::npos;
  for (int i = 0; i < n; ++i) {
    // position starts at npos, so npos + 1 wraps to 0 and the first search begins at the line's
    // start.
    position = line.find(';', position + 1);
    if (position == std::string_view::npos) break;
  }
  return position;
}

FieldSpan FieldOf(std::string_view line, int number) {
  size_t begin = 0;
  if (number > 1) {
    size_t separator = NthSemicolon(line, number - 1);
    // With too few semicolons the field is empty at the end: field 4 of "a;b" is {3, 3}.
    if (separator == std::string_view::npos) return {line.size(), line.size()};
    begin = separator + 1;
  }
  size_t end = line.find(';', begin);
  return {begin, end == std::string_view::npos ? line.size() : end};
}

void SplitFields(std::string_view line, std::span<FieldSpan> fields) {
  size_t begin = 0;
  size_t position = 0;
  for (FieldSpan& field : fields) {
    while (position < line.size() && line[position] != ';') ++position;
    field = {begin, position};
    // At the line end position stays put, so every further field gets the empty span at
    // line.size().
    if (position < line.size()) ++position;
    begin = position;
  }
}

}  // namespace kombiva
