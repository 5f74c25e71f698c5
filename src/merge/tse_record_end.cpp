#include "merge/tse_record_end.h"

#include "base/line_limit.h"
#include "merge/errors.h"
#include "merge/line_file.h"
#include "merge/renamings.h"

namespace kombiva {
namespace {

// The line's first field with the ";" behind it; empty without one.
std::string FirstField(std::string_view line) {
  bool inQuotes = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      inQuotes = !inQuotes;
    } else if (line[i] == ';' && !inQuotes) {
      return std::string(line.substr(0, i + 1));
    }
  }
  return "";
}

}  // namespace

void QuoteScan::Add(std::string_view text) {
  for (char c : text) {
    if (c == '"') {
      inQuotes_ = !inQuotes_;
    } else if (c == ';' && !inQuotes_) {
      ++separators_;
    }
  }
}

int64_t RecordFieldsOf(std::string_view firstLine) {
  std::string header(firstLine);
  ApplyRenamings(header);
  if (!header.starts_with("Z_KASSE_ID")) return kTseColumns;
  QuoteScan scan;
  scan.Add(header);
  return scan.Fields();
}

void LookaheadLines::ReadLine(std::string& line) {
  if (hasNext_) {
    line.swap(next_);
    hasNext_ = false;
  } else {
    source_.ReadLine(line);
  }
  ++lineNumber_;
}

void LookaheadLines::SkipLine() {
  if (hasNext_) {
    hasNext_ = false;
  } else {
    source_.SkipLine();
  }
  ++lineNumber_;
}

const std::string* LookaheadLines::Peek() {
  if (!hasNext_) {
    if (source_.AtEnd()) return nullptr;
    source_.ReadLine(next_);
    hasNext_ = true;
  }
  return &next_;
}

// The next line is looked at only where the mark is missing but the record
// is complete: never for the register's records.
bool RecordEndTest::EndsWith(std::string_view physicalLine, LookaheadLines& following) {
  if (++lines_ == 1) firstField_ = FirstField(physicalLine);
  scan_.Add(physicalLine);
  if (physicalLine.ends_with(kRecordEnd)) return true;
  if (!scan_.Complete(fields_)) return false;
  const std::string* next = following.Peek();
  return !next || BeginsRecord(*next);
}

// A line that is a complete record by itself, or that begins with this
// record's first field (the register's ID, say).
bool RecordEndTest::BeginsRecord(std::string_view line) const {
  if (!firstField_.empty() && line.starts_with(firstField_)) return true;
  QuoteScan scan;
  scan.Add(line);
  return scan.Complete(fields_);
}

bool JoinRecord(std::string& record, LookaheadLines& importFile, RecordEndTest& end) {
  int64_t firstLine = importFile.LineNumber();
  std::string newRow;
  while (!importFile.AtEnd()) {
    importFile.ReadLine(newRow);
    if (record.size() + newRow.size() > kLineLimitBytes) throw LineLongerThanLimit(importFile.Name(), firstLine);
    AppendToLine(record, newRow);
    if (end.EndsWith(newRow, importFile)) return true;
  }
  return false;
}

}  // namespace kombiva
