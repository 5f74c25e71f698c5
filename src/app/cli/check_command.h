#pragma once

#include <string>
#include <vector>

#include "app/job.h"
#include "check/total_file_report.h"
#include "check/verdict/verdict.h"

namespace kombiva::cli {

constexpr int kExitErrorsFound = 3;

// kombiva-cli check [--json] [--report FILE] TOTAL: the arguments behind
// the word "check". Returns the exit status: 0 no errors found, 3 errors
// found (the verdict finds problems: missing closings too), 1 the file
// can't be read or what the command writes can't be written completely
// (before 3), 2 bad usage (a report that would replace TOTAL too).
int RunCheckCommand(const std::vector<std::string>& arguments);

// After a merge: takes the result of the check made while the total file
// was written, prints the summary on stderr unless quiet, and writes the
// report beside the total file, naming the inputs of `provenance`. A failure
// is printed ("Prüfbericht nicht geschrieben: reason (file)" for the
// report). Returns the merge's exit status: 1 when the total file on disk
// isn't what was written, else 0 whatever the check found.
int CheckAfterMerge(PlacedTotalFile& placed, const check::Findings& runFindings, const check::Provenance& provenance,
                    bool quiet);

// The verdict on stderr: "Prüfung[ TOTAL]: <counts>[; Prüfbericht REPORT]",
// then the paragraphs on its problems, a line each.
std::string CheckedFileSummary(const std::string& totalFile, const check::Verdict& verdict);
std::string MergeCheckSummary(const check::CheckOutcome& outcome);

extern const char kCheckUsage[];

}  // namespace kombiva::cli
