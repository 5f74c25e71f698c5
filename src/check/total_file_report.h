#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "check/check_while_writing.h"
#include "check/findings.h"
#include "check/provenance.h"
#include "check/total_file_check.h"
#include "check/verdict/verdict.h"
#include "platform/replacement_file.h"

namespace kombiva::check {

// The report beside a total file: "<total file name>.pruefbericht.html",
// after the name the total file has on disk (Windows drops the dots that
// end a name).
std::string ReportPathFor(const std::string& totalFile);

// The report couldn't be written (DiskFull or NotWritable): about its path,
// for the reason given. What it reports on is not to blame.
class ReportNotWritten : public Error {
 public:
  ReportNotWritten(const std::string& reportPath, std::string reason, FailureKind kind)
      : Error(std::move(reason), kind, {reportPath}, ReasonNames::Nothing) {}
};

// Refuses (NotWritable, before anything is read or written) a report path
// that names one of `files` (the checked file, the inputs), through a link
// or under another spelling: the report would replace it.
void RefuseReportOver(const std::string& reportPath, const std::vector<std::string>& files);
// The same for the report a merge writes beside its total file: over the
// total file or one of the inputs.
void RefuseReportBeside(const std::string& totalFile, const std::vector<std::string>& inputs);

// What a front end shows after the check of the total file it wrote.
struct CheckOutcome {
  Verdict verdict;
  std::string reportPath;
};

// Takes the check made while the total file was written, adds what the run
// found on its inputs (`runFindings`), decides the verdict, and writes the
// report beside the total file, replacing one that is there. `provenance`
// names the inputs and the total file's hash; `passing` hears of the name
// the report passes under on its way. Throws kombiva::Error naming the file
// that couldn't be read, or ReportNotWritten. Nothing, and no report
// written, when `interrupted` stopped the check.
std::optional<CheckOutcome> CheckAndWriteReport(CheckWhileWriting& checking, const std::string& totalFile,
                                                const Findings& runFindings, const Provenance& provenance,
                                                const CheckInterruption& interrupted = nullptr,
                                                platform::PassingNames* passing = nullptr);

// Writes (or replaces) the HTML report of `result` and its verdict at
// `reportPath`, as the total file is written: complete or not at all, and
// never in the place of a link, folder, device or FIFO. It says when it was
// written; after a merge, `provenance` names the inputs. Throws
// ReportNotWritten.
void WriteReport(const CheckResult& result, const Verdict& verdict, const std::string& totalFile,
                 const std::string& reportPath, const Provenance* provenance = nullptr,
                 platform::PassingNames* passing = nullptr);

}  // namespace kombiva::check
