#include "app/cli/check_command.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "app/failure_message.h"
#include "app/output_refusal.h"
#include "base/error.h"
#include "check/report/findings_text.h"
#include "check/total_file_check.h"
#include "check/total_file_report.h"
#include "platform/os_error.h"
#include "check/verdict/verdict_text.h"

namespace kombiva::cli {

const char kCheckUsage[] =
    "Usage: kombiva-cli check [--json] [--report FILE] TOTAL\n"
    "\n"
    "Checks the total file TOTAL as a tax auditor's import would read it, against\n"
    "Kombiva's index.xml: the findings on stdout, a summary on stderr.\n"
    "\n"
    "Options:\n"
    "  --json           the findings as JSON on stdout instead of a list\n"
    "  --report FILE    also write the report (an HTML page) to FILE\n"
    "  --help           print this help and exit\n"
    "\n"
    "Exit status: 0 no errors found, 3 errors found (missing, doubled or reused\n"
    "closings too), 1 the file can't be read or the findings or the report can't be\n"
    "written, 2 bad usage (also a report that would replace TOTAL).\n";

namespace {

constexpr int kExitUnreadable = 1;
constexpr int kExitUsage = 2;

struct CheckOptions {
  std::string totalFile;
  std::optional<std::string> reportFile;
  bool json = false;
  bool showHelp = false;
};

struct CheckUsageError {
  std::string message;
};

void Print(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

CheckOptions ParseCheckArguments(const std::vector<std::string>& arguments) {
  CheckOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--json") {
      options.json = true;
    } else if (argument == "--report") {
      if (i + 1 >= arguments.size()) throw CheckUsageError{"--report needs a value"};
      options.reportFile = arguments[++i];
    } else if (argument == "--help" || argument == "-h") {
      options.showHelp = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw CheckUsageError{"unknown option " + argument};
    } else {
      files.push_back(argument);
    }
  }
  if (options.showHelp) return options;
  if (files.size() != 1) throw CheckUsageError{"check takes exactly one total file"};
  options.totalFile = files.front();
  return options;
}

// The findings are the command's product: a list that doesn't reach its
// end (a full disk behind stdout) is a failure, not a result.
void PrintFindings(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return;
  platform::OsError reason = platform::LastStreamError("stdout");
  throw platform::WriteFailure("Unable to write the findings to standard output: " + reason.text(), reason, "stdout");
}

// "Prüfung<what>: <counts><after>" and the problems, a line each.
std::string Summary(const std::string& what, const check::Verdict& verdict, const std::string& after) {
  std::string text = "Prüfung" + what + ": " + check::CountsText(verdict) + after + "\n";
  for (const std::string& paragraph : check::ProblemParagraphs(verdict)) text += paragraph + "\n";
  return text;
}

}  // namespace

std::string CheckedFileSummary(const std::string& totalFile, const check::Verdict& verdict) {
  return Summary(" " + totalFile, verdict, "");
}

std::string MergeCheckSummary(const check::CheckOutcome& outcome) {
  return Summary("", outcome.verdict, "; Prüfbericht " + outcome.reportPath);
}

int RunCheckCommand(const std::vector<std::string>& arguments) {
  CheckOptions options;
  try {
    options = ParseCheckArguments(arguments);
  } catch (const CheckUsageError& error) {
    Print(stderr, "kombiva-cli check: " + error.message + "\nTry 'kombiva-cli check --help'.\n");
    return kExitUsage;
  }
  if (options.showHelp) {
    Print(stdout, kCheckUsage);
    return 0;
  }
  try {
    if (options.reportFile) RefuseUnsuitableReport(*options.reportFile, {options.totalFile});
  } catch (const Error& refusal) {
    Print(stderr, "kombiva-cli check: " + FailureMessage(refusal) + "\n");
    return kExitUsage;
  }
  try {
    check::CheckResult result = check::CheckTotalFile(options.totalFile);
    check::Verdict verdict = check::DecideVerdict(result.findings, result.summary, {});
    PrintFindings(options.json ? check::FindingsAsJson(result.findings, verdict)
                               : check::FindingsAsText(result.findings));
    Print(stderr, CheckedFileSummary(options.totalFile, verdict));
    if (options.reportFile) check::WriteReport(result, verdict, options.totalFile, *options.reportFile);
    return verdict.state == check::Verdict::State::Problems ? kExitErrorsFound : 0;
  } catch (const std::exception& failure) {
    Print(stderr, "kombiva-cli check: " + FailureMessage(failure) + "\n");
    return kExitUnreadable;
  }
}

int CheckAfterMerge(PlacedTotalFile& placed, const check::Findings& runFindings, const check::Provenance& provenance,
                    bool quiet) {
  try {
    std::optional<check::CheckOutcome> outcome = placed.CheckAndWriteReport(runFindings, nullptr, provenance);
    if (quiet || !outcome) return 0;
    Print(stderr, MergeCheckSummary(*outcome));
  } catch (const check::ReportNotWritten& failure) {
    Print(stderr, "Prüfbericht nicht geschrieben: " + failure.reason() + " (" + failure.subject().file + ")\n");
  } catch (const WrittenFileChanged& failure) {
    Print(stderr, "kombiva-cli: " + FailureMessage(failure) + "\n");
    return kExitUnreadable;
  } catch (const std::exception& failure) {
    Print(stderr, "kombiva-cli: the check of the total file failed: " + FailureMessage(failure) + "\n");
  }
  return 0;
}

}  // namespace kombiva::cli
