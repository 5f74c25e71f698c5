#include "check/total_file_report.h"

#include <functional>

#include "check/html_report.h"
#include "platform/file.h"

namespace kombiva::check {
namespace {

std::string BareName(const std::string& path) {
  auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::optional<CheckOutcome> ReportOn(const std::function<CheckResult()>& check, const std::string& totalFile,
                                     const Findings& runFindings) {
  CheckResult result;
  try {
    result = check();
  } catch (const CheckInterrupted&) {
    return std::nullopt;
  }
  result.findings.Add(runFindings);
  CheckOutcome outcome{result.findings.Count(Severity::Error), result.findings.Count(Severity::Warning),
                       result.findings.Count(Severity::Note), ReportPathFor(totalFile)};
  WriteReport(result, totalFile, outcome.reportPath);
  return outcome;
}

}  // namespace

std::string ReportPathFor(const std::string& totalFile) { return totalFile + ".pruefbericht.html"; }

void WriteReport(const CheckResult& result, const std::string& totalFile, const std::string& reportPath) {
  std::string html = HtmlReport(result, BareName(totalFile));
  try {
    platform::File file(reportPath, platform::File::Mode::Create);
    file.Write(html.data(), html.size());
    file.Close();
  } catch (const platform::OsError& error) {
    throw Error(reportPath + ": " + error.text());
  }
}

std::optional<CheckOutcome> CheckAndWriteReport(const std::string& totalFile, const Findings& runFindings,
                                                const CheckInterruption& interrupted) {
  return ReportOn([&] { return CheckTotalFile(totalFile, interrupted); }, totalFile, runFindings);
}

std::optional<CheckOutcome> CheckAndWriteReport(CheckWhileWriting& checking, const std::string& totalFile,
                                                const Findings& runFindings, const CheckInterruption& interrupted) {
  return ReportOn([&] { return checking.Result(interrupted); }, totalFile, runFindings);
}

}  // namespace kombiva::check
