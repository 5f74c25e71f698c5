#pragma once

#include <cstdint>
#include <string>

#include "check/findings.h"

namespace kombiva::check {

// What a merge saw of its inputs and went on with. The run tells what it
// saw; the check decides which rule it is, what it weighs and how it is
// said.
struct InputFact {
  enum class Kind {
    ChosenTwice,         // `input` has the content of `other`, chosen before it
    Empty,               // `input` holds no files
    FolderLeftOut,       // the folder `name`, with what it holds
    FileLeftOut,         // `name` is no file of the export
    ExportFileInFolder,  // `name` is an export file in a folder: not merged
    SeveralTarFiles,     // `other` went into the total file, `name` not
    ParentNameSkipped,   // `name` has a ".." part
    WindowsNameSkipped,  // Windows refuses `name`
    EntryConverted,      // `name`, a link, device, FIFO or folder, became an empty file
    EntryReplaced,       // `name` replaced the earlier entry `other`
    ExportFileReplaced,  // the same for an export file: the earlier records are lost
    Unterminated,        // TAR data without its end marker
    DataAfterEnd,        // bytes behind the end marker
    ArchiveAfterEnd,     // TAR entries behind the end marker
    CtrlZRest,           // `bytes` of the CSV file `name` behind a Ctrl-Z
  };
  Kind kind;
  std::string input;  // as the user chose it
  std::string name = {};
  std::string other = {};
  int64_t bytes = 0;
};

Finding FindingOf(const InputFact& fact);

// Data behind the end marker of `file`'s TAR data, an input's or the total
// file's: TAR entries (`entries`), or other bytes.
Finding AfterEndFinding(const std::string& file, bool entries);

}  // namespace kombiva::check
