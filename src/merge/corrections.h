#pragma once

#include <string>
#include <string_view>

#include "merge/merge_context.h"

namespace kombiva {

class LineSource;

// Which corrections a result file's records get besides the renamings.
enum class RecordCorrection { None, Amounts, TseRecord };

RecordCorrection RecordCorrectionFor(std::string_view resultName);

// Header lines begin with exactly this text.
bool IsHeaderLine(std::string_view line);

// Corrects one line read from an input file; for tse.csv it reads the
// record's further lines from `importFile`.
void CorrectLine(std::string& line, RecordCorrection correction, LineSource& importFile,
                 const MergeContext& context);

}  // namespace kombiva
