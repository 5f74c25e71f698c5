#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/tar_unpacking.h"
#include "check/findings.h"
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

// What the unpacking passed over or turned into something else: entries with
// a ".." part, and links, devices, FIFOs and folders without their
// separator, which become empty files.
void NoteUnpackedEntry(const std::string& input, const TTarDirRec& entry, EntryOutcome outcome,
                       check::Findings& findings);

// TAR data that ends without its end marker may have been cut short.
void NoteArchiveEnd(const std::string& input, ArchiveEnd end, check::Findings& findings);

// A CSV file whose rest behind a Ctrl-Z (`bytes` of it) was not merged.
void NoteIgnoredRest(const std::string& input, const std::string& fileName, int64_t bytes,
                     check::Findings& findings);

}  // namespace kombiva
