#pragma once

#include <array>
#include <string_view>

namespace kombiva {

// Which corrections a result file's records get besides the renamings.
enum class RecordCorrection { None, Amounts, TseRecord };

// One CSV file of the register's export: what the run hands to the merge, in
// this order, and what the merge makes of it.
struct ExportFile {
  std::string_view name;
  std::string_view resultName;  // locations.csv feeds location.csv
  int headerFlag;               // 1 to 20; files with one result file share it
  RecordCorrection correction;
  // Not every export carries the file: without any input that has it, the
  // result file holds this header line alone. Empty for the others.
  std::string_view headerOnlyLine;
};

constexpr int kHeaderFlagCount = 20;

extern const std::array<ExportFile, 21> kExportFiles;

// The file of exactly this name (letter case included), or nullptr.
const ExportFile* FindExportFile(std::string_view name);

}  // namespace kombiva
