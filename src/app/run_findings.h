#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/tar_unpacking.h"
#include "check/findings.h"
#include "check/provenance.h"
#include "merge/correction_log.h"
#include "platform/file_system.h"

namespace kombiva {

// The TAR file of an unpacked input that goes into the total file: the
// first by name as Windows lists them.
std::optional<std::string> FirstTarFile(const std::vector<platform::FolderEntry>& unpacked);

// What the run notices about its inputs and the merge accepts quietly, for
// the Prüfbericht: inputs chosen twice (the same content, whatever the name).
// `sizes` holds each input's size, -1 where it isn't known.
void NoteRepeatedInputs(const std::vector<std::string>& inputs, const std::vector<int64_t>& sizes,
                        check::Findings& findings);

// An input that holds no files, files that are not part of the export, and
// several TAR files (which one went in). Each input's own index.xml and DTD
// are replaced by design and not noted.
void NoteUnpackedInput(const std::string& input, const std::vector<platform::FolderEntry>& unpacked,
                       check::Findings& findings);

// What the run notices of one input's entries while it is unpacked: what
// the unpacking passed over (names with a ".." part or that Windows
// refuses) or turned into an empty file (links, devices, FIFOs, folders
// without their separator), entries that replace an earlier one of the
// same name, export files in a folder, which are not merged, TAR data that
// ends without its end marker, and data behind it. The check decides what
// each weighs.
class InputEntryNotes {
 public:
  InputEntryNotes(std::string input, check::Findings& findings);

  void EntryDone(const UnpackedEntry& entry);
  void ArchiveEnded(ArchiveEnd end, BehindEnd behind);

 private:
  void NoteWritten(const UnpackedEntry& entry);

  std::string input_;
  check::Findings& findings_;
  std::unordered_map<std::string, std::string> written_;  // entry names by upper-case path
};

// A CSV file whose rest behind a Ctrl-Z (`bytes` of it) was not merged.
void NoteIgnoredRest(const std::string& input, const std::string& fileName, int64_t bytes,
                     check::Findings& findings);

// What the merge changed in `input`'s files (empty: in the files the run
// added), for the Prüfbericht: its places as findings, and how often each
// kind among the inputs' provenance. Clears the log for the next input.
void NoteCorrections(const std::string& input, CorrectionLog& log, check::Findings& findings,
                     check::Provenance& provenance);

}  // namespace kombiva
