/*
 * Checks, before a merge or a check starts, that the total file and its report can take their
 * names. A path that is a link, a folder or another non-regular entry is refused, and so is an
 * output that is one of the inputs. RefuseUnsuitableOutputs compares the output with the inputs
 * first, then checks the output's own kind, and checks the report only when `withReport` is set.
 * Each refusal is thrown, so the first one found ends the call.
 */
#include "app/output_refusal.h"

#include "base/error.h"
#include "check/total_file_report.h"

namespace kombiva {
namespace {

// `what` is "The total file" or "The report".
void RefuseUnsuitablePath(const std::string& what, const std::string& path, const platform::PathFacts& facts) {
  // Asked of the path itself before `facts` are looked at, so a link is reported as PathIsLink
  // whatever the facts say.
  if (platform::EntryKindOf(path) == platform::EntryKind::Link) {
    throw PathIsLink(what + " " + path + " is a link.", {path});
  }
  switch (facts.kind) {
    case platform::PathKind::Folder: throw OutputRefused(what + " " + path + " is a folder.", {path});
    case platform::PathKind::Other:
      throw OutputRefused(what + " " + path + " is not a regular file.", {path});
    // Every other kind passes, a regular file among them, since replacing a file is the user's
    // choice.
    default: return;
  }
}

}  // namespace

void RefuseUnsuitableOutput(const std::string& output, const platform::PathFacts& facts) {
  RefuseUnsuitablePath("The total file", output, facts);
}

void RefuseUnsuitableOutputs(const std::string& output, const std::vector<std::string>& inputs, bool withReport) {
  platform::PathFacts target = platform::FactsOf(output);
  for (const std::string& input : inputs) {
    // Compared by file, not by name, so the same file reached under another spelling is still
    // refused.
    if (platform::SameFile(platform::FactsOf(input), target)) {
      throw OutputRefused("The total file " + output + " would replace the input " + input + ". Choose another name.",
                          {output});
    }
  }
  RefuseUnsuitableOutput(output, target);
  if (!withReport) return;
  check::RefuseReportBeside(output, inputs);
  std::string report = check::ReportPathFor(output);
  RefuseUnsuitablePath("The report", report, platform::FactsOf(report));
}

void RefuseUnsuitableReport(const std::string& report, const std::vector<std::string>& files) {
  check::RefuseReportOver(report, files);
  RefuseUnsuitablePath("The report", report, platform::FactsOf(report));
}

}  // namespace kombiva
