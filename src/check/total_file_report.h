#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "check/check_while_writing.h"
#include "check/findings.h"
#include "check/total_file_check.h"

namespace kombiva::check {

// The status line while a front end checks the total file it wrote.
inline constexpr char kCheckingStatus[] = "Prüfe Gesamtdatei";

// The report beside a total file: "<total file name>.pruefbericht.html".
std::string ReportPathFor(const std::string& totalFile);

// What a front end shows after the check of the total file it wrote.
struct CheckOutcome {
  int64_t errors = 0;
  int64_t warnings = 0;
  int64_t notes = 0;
  std::string reportPath;
};

// Checks the total file, adds what the run found on its inputs, and writes
// the report beside the total file, replacing one that is there. Throws
// kombiva::Error naming the file that couldn't be read or written. Nothing,
// and no report written, when `interrupted` stopped the check.
std::optional<CheckOutcome> CheckAndWriteReport(const std::string& totalFile, const Findings& runFindings,
                                                const CheckInterruption& interrupted = nullptr);
// The same with the check made while the total file was written.
std::optional<CheckOutcome> CheckAndWriteReport(CheckWhileWriting& checking, const std::string& totalFile,
                                                const Findings& runFindings,
                                                const CheckInterruption& interrupted = nullptr);

// Writes (or replaces) the HTML report of `result` at `reportPath`.
void WriteReport(const CheckResult& result, const std::string& totalFile, const std::string& reportPath);

}  // namespace kombiva::check
