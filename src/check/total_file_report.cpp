/*
 * Writes the HTML check report and refuses report paths that would replace other files.
 * CheckAndWriteReport takes the result of the check made while writing, adds the run's findings
 * and decides the verdict. It then calls WriteReport, which refuses folders and other non-regular
 * paths, writes the file in one step and turns OS errors into ReportNotWritten.
 */
#include "check/total_file_report.h"

#include <ctime>

#include "check/report/html_writer.h"
#include "check/report/pruefbericht.h"
#include "platform/file_system.h"
#include "platform/os_error.h"
#include "platform/replacement_file.h"

namespace kombiva::check {
namespace {

// "15.01.2026 um 14:03 Uhr", the machine's local time.
std::string NowText() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // When the local time can't be had, the report gets an empty time text instead of an error.
  if (!local) return "";
  char text[32];
  // 32 bytes hold the 23 characters of "15.01.2026 um 14:03 Uhr" with room to spare.
  std::strftime(text, sizeof text, "%d.%m.%Y um %H:%M Uhr", local);
  return text;
}

}  // namespace

std::string ReportPathFor(const std::string& totalFile) {
  return platform::NameAsStored(totalFile) + ".pruefbericht.html";
}

void RefuseReportOver(const std::string& reportPath, const std::vector<std::string>& files) {
  platform::PathFacts report = platform::FactsOf(reportPath);
  for (const std::string& file : files) {
    // The report path's facts are taken once and compared with each file's facts.
    if (platform::SameFile(report, platform::FactsOf(file))) {
      // A choice of names to make again, not a folder Kombiva may not write in.
      throw OutputRefused("The report " + reportPath + " would replace " + file + ". Choose another name.",
                          {reportPath});
    }
  }
}

void RefuseReportBeside(const std::string& totalFile, const std::vector<std::string>& inputs) {
  std::vector<std::string> files = inputs;
  // The total file joins the inputs as a file the report must not replace.
  files.push_back(totalFile);
  RefuseReportOver(ReportPathFor(totalFile), files);
}

void WriteReport(const CheckResult& result, const Verdict& verdict, const std::string& totalFile,
                 const std::string& reportPath, const Provenance* provenance, platform::PassingNames* passing) {
  // Checked before rendering, so a folder or device fails without building the report.
  switch (platform::KindOf(reportPath)) {
    case platform::PathKind::Folder:
      throw ReportNotWritten(reportPath, "a folder has this name", FailureKind::NotWritable);
    case platform::PathKind::Other:
      throw ReportNotWritten(reportPath, "not a regular file", FailureKind::NotWritable);
    default: break;
  }
  try {
    ReportFacts facts{platform::BareName(totalFile), NowText(), provenance};
    // The whole report is rendered before WriteFileInOneStep touches the disk; only OsError is
    // translated.
    platform::WriteFileInOneStep(reportPath, report::HtmlOf(Pruefbericht(result, verdict, facts)), passing);
  } catch (const platform::OsError& error) {
    // The error code chooses the failure kind for a write, such as disk full or not writable.
    throw ReportNotWritten(reportPath, error.text(), platform::FailureKindOf(error.code(), platform::Access::Writing));
  }
}

std::optional<CheckOutcome> CheckAndWriteReport(CheckWhileWriting& checking, const std::string& totalFile,
                                                const Findings& runFindings, const Provenance& provenance,
                                                const CheckInterruption& interrupted, platform::PassingNames* passing) {
  CheckResult result;
  try {
    result = checking.Result(interrupted);
  } catch (const CheckInterrupted&) {
    return std::nullopt;
  }
  // The run's findings are added before the verdict, so they count in it.
  result.findings.Add(runFindings);
  CheckOutcome outcome{DecideVerdict(result.findings, result.summary, provenance), ReportPathFor(totalFile)};
  WriteReport(result, outcome.verdict, totalFile, outcome.reportPath, &provenance, passing);
  return outcome;
}

}  // namespace kombiva::check
