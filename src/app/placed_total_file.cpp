/*
 * Places a finished total file under its name and guards the Prüfbericht that belongs to it.
 * PlaceTotalFile takes the turn of the target's folder, deletes Kombiva's report beside the older
 * file, and then replaces the target. The turn it returns goes to PlacedTotalFile, which checks
 * the file and writes the report only while the file still stands at its target. A report is
 * recognised by the generator mark in its head, so another file of that name stays.
 */
#include "app/placed_total_file.h"

#include "archive/archive_errors.h"
#include "base/error.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr std::string_view kGeneratorMark = "<meta name=\"generator\" content=\"Kombiva ";
// The mark stands in the head, after at most the style sheet.
constexpr size_t kHeadBytes = size_t{1} << 20;

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  // Keeps the trailing separator: "C:\out\total.tar" gives "C:\out\", and a bare name gives the
  // empty string.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

bool IsKombivasReport(std::string_view head) {
  size_t end = head.find("</head>");
  // Without "</head>", find gives npos and substr takes the whole head.
  return head.substr(0, end).find(kGeneratorMark) != std::string_view::npos;
}

void RemoveKombivasReport(const std::string& reportPath) {
  std::optional<platform::FileHead> head = platform::ReadFileHead(reportPath, kHeadBytes);
  if (!head || !IsKombivasReport(head->bytes)) return;
  // Removed only if it is still the file that was read, so a file put there meanwhile isn't
  // deleted unread.
  if (platform::RemoveFileIfSame(reportPath, head->facts)) return;
  if (platform::KindOf(reportPath) == platform::PathKind::Missing) return;  // gone meanwhile
  throw NotWritable("Unable to delete \"" + reportPath +
                        "\": the Prüfbericht of the older total file would pass for the new one's",
                    {reportPath});
}

std::optional<platform::FolderTurn> PlaceTotalFile(platform::ReplacementFile& total, platform::PassingNames* passing,
                                                   const std::function<bool()>& interrupted) {
  std::optional<platform::FolderTurn> turn = platform::FolderTurn::Take(FolderOf(total.target()), interrupted);
  if (!turn) return std::nullopt;
  RemoveKombivasReport(check::ReportPathFor(total.target()));
  try {
    total.ReplaceTarget(passing);
  } catch (const platform::OsError& error) {
    throw UnableToCreateFile(total.target(), error);
  }
  return turn;
}

PlacedTotalFile::PlacedTotalFile(std::unique_ptr<platform::ReplacementFile> total,
                                 std::unique_ptr<check::CheckWhileWriting> checking, platform::FolderTurn turn)
    : total_(std::move(total)), checking_(std::move(checking)), turn_(std::move(turn)) {}

// Only other programs can take the file's place meanwhile: Kombiva's runs
// wait for the turn.
std::optional<check::CheckOutcome> PlacedTotalFile::CheckAndWriteReport(const check::Findings& runFindings,
                                                                        const check::CheckInterruption& interrupted,
                                                                        const check::Provenance& provenance) {
  RefuseIfReplaced();
  std::optional<check::CheckOutcome> outcome = check::CheckAndWriteReport(
      *checking_, path(), runFindings, provenance, interrupted, lock_ ? &*lock_ : nullptr);
  // If the file was replaced during the check, its fresh report is removed before the refusal so
  // that it can't pass for the other file's.
  if (outcome && !total_->IsAtTarget()) {
    RemoveKombivasReport(outcome->reportPath);
    RefuseIfReplaced();
  }
  return outcome;
}

void PlacedTotalFile::RefuseIfReplaced() const {
  if (total_->IsAtTarget()) return;
  throw WrittenFileChanged(path() + ": another program changed the file or put another in its place before its "
                                    "check ended",
                           {path()});
}

}  // namespace kombiva
