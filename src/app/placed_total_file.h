#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/working_base_lock.h"
#include "check/check_while_writing.h"
#include "check/provenance.h"
#include "check/total_file_report.h"
#include "platform/folder_turn.h"
#include "platform/replacement_file.h"

namespace kombiva {

// Whether a file that begins with `head` is a Prüfbericht of Kombiva's: it
// carries Kombiva's mark, <meta name="generator" content="Kombiva …">.
bool IsKombivasReport(std::string_view head);

// Removes the Prüfbericht of Kombiva's at `reportPath`, if one is there;
// anything else of that name stays. Throws NotWritable naming it when it
// stays all the same.
void RemoveKombivasReport(const std::string& reportPath);

// Puts a complete, synced total file in its place, in the turn of its
// folder (platform::FolderTurn): Kombiva's report beside the older file
// goes first, lest it pass for the new file's. The turn comes back, to be
// kept until the new report is in place too; nothing, and nothing placed,
// when `interrupted` said yes while waiting for it. `passing` hears of the
// name the file passes under. Throws kombiva::Error naming the total file
// or the report.
std::optional<platform::FolderTurn> PlaceTotalFile(platform::ReplacementFile& total, platform::PassingNames* passing,
                                                   const std::function<bool()>& interrupted);

// A total file that a run has put in its place while its check goes on:
// the report is written only for this file, once the check has read from
// the disk exactly what was written, and only while the file is still in
// its place. It keeps the folder's turn, and the lock of the run's working
// base that notes the report's passing name, until it goes.
class PlacedTotalFile {
 public:
  PlacedTotalFile(std::unique_ptr<platform::ReplacementFile> total,
                  std::unique_ptr<check::CheckWhileWriting> checking, platform::FolderTurn turn);

  // The total file's path.
  const std::string& path() const { return total_->target(); }
  // Its check, for a result without a report.
  check::CheckWhileWriting& checking() { return *checking_; }
  // The run's working base lock, kept from the end of the run.
  void KeepLock(WorkingBaseLock lock) { lock_.emplace(std::move(lock)); }

  // check::CheckAndWriteReport for this file. Throws WrittenFileChanged
  // (and writes no report) when the file on disk isn't what was written or
  // another file took its place.
  std::optional<check::CheckOutcome> CheckAndWriteReport(const check::Findings& runFindings,
                                                         const check::CheckInterruption& interrupted,
                                                         const check::Provenance& provenance);

 private:
  void RefuseIfReplaced() const;

  std::unique_ptr<platform::ReplacementFile> total_;
  std::unique_ptr<check::CheckWhileWriting> checking_;
  platform::FolderTurn turn_;
  std::optional<WorkingBaseLock> lock_;
};

}  // namespace kombiva
