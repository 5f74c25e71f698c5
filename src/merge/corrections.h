#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "merge/export_files.h"
#include "merge/merge_context.h"
#include "merge/renamings.h"
#include "merge/tse_record_end.h"

namespace kombiva {

// The corrections of the export file whose result file this is.
RecordCorrection RecordCorrectionFor(std::string_view resultName);

// Header lines begin with exactly this text.
bool IsHeaderLine(std::string_view line);

// The corrections of one input file, line by line as the merge reads them:
// the renamings of every line, and the amounts or the TSE records its
// result file needs. What they change is counted in context.corrections,
// at the places of the file `fileName`.
class FileCorrections {
 public:
  FileCorrections(RecordCorrection correction, const std::string& fileName, LineSource& importFile,
                  MergeContext& context);
  FileCorrections(const FileCorrections&) = delete;
  FileCorrections& operator=(const FileCorrections&) = delete;

  // The file's lines: a tse.csv record's further lines are read with it.
  LineSource& Lines() { return lines_; }
  // Passes over the file's first line; a tse.csv header still tells how
  // many fields its records have.
  void SkipHeader();
  // Corrects the line just read from Lines().
  void Correct(std::string& line);
  // Told of each renaming, for a line copied in pieces.
  const Renamed& Renamings() const { return renamed_; }

 private:
  RecordCorrection correction_;
  LookaheadLines lines_;
  MergeContext& context_;
  Renamed renamed_;
  int64_t recordFields_ = kTseColumns;
};

}  // namespace kombiva
