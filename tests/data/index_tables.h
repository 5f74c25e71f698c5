#pragma once

#include <string>
#include <vector>

namespace kombiva::test {

struct IndexTable {
  std::string url;
  std::vector<std::string> columns;  // in the order of the CSV file's fields
  std::string text;                  // the Table element as written
};

// The tables of an index.xml in the order of the file. A plain text scan: it
// relies on the file being valid against the GDPdU DTD and uses no entities
// in URLs and column names.
std::vector<IndexTable> ReadIndexTables(const std::string& xml);

// The header line that a CSV file described by `table` starts with.
std::string HeaderLine(const IndexTable& table);

}  // namespace kombiva::test
