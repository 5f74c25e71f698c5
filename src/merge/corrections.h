#pragma once

#include <string>
#include <string_view>

#include "merge/export_files.h"
#include "merge/merge_context.h"

namespace kombiva {

class LineSource;

// The corrections of the export file whose result file this is.
RecordCorrection RecordCorrectionFor(std::string_view resultName);

// Header lines begin with exactly this text.
bool IsHeaderLine(std::string_view line);

// Corrects one line read from an input file; for tse.csv it reads the
// record's further lines from `importFile`.
void CorrectLine(std::string& line, RecordCorrection correction, LineSource& importFile,
                 const MergeContext& context);

}  // namespace kombiva
