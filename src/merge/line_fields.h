#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kombiva {

// A line's fields are divided at every semicolon, inside quotes too, and
// numbered from 1. [begin, end) of a field beyond the last one is the empty
// span at the line's end.
struct FieldSpan {
  size_t begin;
  size_t end;
};

FieldSpan FieldOf(std::string_view line, int number);

// The spans of fields 1 to fields.size(), in one pass over the line.
void SplitFields(std::string_view line, std::span<FieldSpan> fields);

// Position of the n-th semicolon (n from 1), or npos when the line has fewer.
size_t NthSemicolon(std::string_view line, int n);

}  // namespace kombiva
