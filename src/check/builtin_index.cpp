/*
 * Finds the table in kIndexTables whose url matches exactly; returns null if none does.
 */
#include "check/builtin_index.h"

namespace kombiva::check {

const IndexTable* FindIndexTable(std::string_view url) {
  for (const IndexTable& table : kIndexTables) {
    if (table.url == url) return &table;
  }
  return nullptr;
}

}  // namespace kombiva::check
