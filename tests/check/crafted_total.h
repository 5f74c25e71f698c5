#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kombiva::test {

// A small total file made to order: every table of Kombiva's index, register
// K1 with closings 1 and 2, one record of each table per closing, all
// consistent (each closing paid 10,00 in cash; its receipt, BON_ID 1, 1,00
// in cash). Tests change one thing.
class CraftedTotal {
 public:
  using Overrides = std::map<std::string, std::string>;  // column -> field as written

  CraftedTotal();

  // A record of `table` for closing `number`, with default field values.
  static std::string Record(std::string_view table, int number, const Overrides& overrides = {});
  // A record with CR LF behind the file's last one.
  void Append(const std::string& table, const std::string& record);
  // Replaces the first occurrence of `from` in the file.
  void Replace(const std::string& file, const std::string& from, const std::string& to);
  // Every table's records of closing `number` once more, behind the others.
  void AppendClosingAgain(int number, const Overrides& overrides = {});

  // The entries by name, bytes as they go into the TAR file.
  std::map<std::string, std::string> files;

  // A TAR file of our writer, entries in name order.
  std::string TarBytes() const;
  // Writes every file into `folder` (ending in a separator).
  void WriteFiles(const std::string& folder) const;
};

}  // namespace kombiva::test
