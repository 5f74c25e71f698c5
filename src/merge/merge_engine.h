#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "merge/line_file.h"
#include "merge/merge_context.h"

namespace kombiva {

// The result file that an input file of this name feeds (see kExportFiles);
// a name outside the table feeds its own.
std::string ResultFileName(const std::string& FileName);

struct MergedFile {
  int lines = 0;             // written to the result file
  int64_t bytesIgnored = 0;  // a Ctrl-Z and what follows it, not merged
};

// Appends the lines of the input's file `FileName`, read from `importFile`,
// to its result file `exportFile`, each corrected on the way. `a` keeps the
// input's first line (the header); false drops it. A line that no
// correction needs whole is copied in pieces, however long; one of
// transactions_vat.csv, or a tse.csv record, longer than kLineLimitBytes
// throws LineTooLong. Throws InOutError (naming the file), and
// ConversionError or UnexpectedSeparators about the entry `FileName` and
// its line, within an input the caller names. What the corrections change
// is counted in context.corrections. `recordRead`, when given, sees each
// record (never the header) as read, before any correction; a line read in
// pieces shows its first.
MergedFile MergeFilesLines(const std::string& FileName, bool a, LineFile& importFile, LineFile& exportFile,
                           MergeContext& context,
                           const std::function<void(std::string_view)>& recordRead = {});

}  // namespace kombiva
