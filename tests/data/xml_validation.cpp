#include "xml_validation.h"

#include <filesystem>
#include <sstream>
#include <vector>

#include "support/test_support.h"

namespace kombiva::test {
namespace {

constexpr const char* kMediaNotDeterministic = "Content model of Media is not determinis";

bool IsCaretLine(const std::string& line) {
  std::size_t caret = line.find_first_not_of(' ');
  return caret != std::string::npos && line[caret] == '^' && caret + 1 == line.size();
}

// Drops the Media note, with the source line and caret that xmllint prints
// below it.
std::string WithoutMediaNote(const std::string& output, bool& sawNote) {
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  std::string kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(kMediaNotDeterministic) == std::string::npos) {
      kept += lines[i] + "\n";
      continue;
    }
    sawNote = true;
    if (i + 2 < lines.size() && IsCaretLine(lines[i + 2])) i += 2;
  }
  return kept;
}

}  // namespace

Validation ValidateWithXmllint(const std::string& folder, const std::string& document) {
  CommandResult run =
      RunCommand("cd " + ShellQuote(folder) + " && xmllint --noout --valid " + ShellQuote(document));
  bool sawNote = false;
  Validation result;
  result.problems = WithoutMediaNote(run.output, sawNote);
  // xmllint 2.9 exits with 0 after the Media note; a non-zero exit that the
  // note alone explains counts as valid too.
  result.valid = result.problems.empty() && (run.exitCode == 0 || sawNote);
  if (!result.valid && result.problems.empty()) {
    result.problems = "xmllint exited with " + std::to_string(run.exitCode);
  }
  return result;
}

std::optional<std::string> ReferenceFolder() {
  std::string folder = SourceFolder() + "../shared/reference/";
  if (!std::filesystem::exists(folder + "gdpdu-01-09-2004.dtd") ||
      !std::filesystem::exists(folder + "dsfinvk-index.xml")) {
    return std::nullopt;
  }
  return folder;
}

}  // namespace kombiva::test
