#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "merge/line_source.h"

namespace kombiva {

// A record of tse.csv may span several physical lines, since a certificate
// holds line breaks. The register's records end with the certificate's
// closing quote, ";" and an empty quoted last field: a physical line that
// ends with these four bytes ends a record. Other writers' records end with
// a field of their own; theirs end where the line ends outside quotes with
// all the header's fields there, and what follows begins a record.
constexpr std::string_view kRecordEnd = "\";\"\"";

// Without a header line, a record has the index's columns.
constexpr int kTseColumns = 11;

// The fields of the text scanned so far, counted outside quotes (a quote
// opens or closes a quoted field; "" within one is an escaped quote), and
// whether it ends inside a quoted field.
class QuoteScan {
 public:
  void Add(std::string_view text);
  int64_t Fields() const { return separators_ + 1; }
  bool InQuotes() const { return inQuotes_; }
  // The record is all there: every field, and no quote left open.
  bool Complete(int64_t fields) const { return !inQuotes_ && Fields() >= fields; }

 private:
  int64_t separators_ = 0;
  bool inQuotes_ = false;
};

// The fields a record of a tse.csv with this header line has: the header's
// own, counted outside quotes, after the renamings; kTseColumns for a first
// line that is no header line.
int64_t RecordFieldsOf(std::string_view firstLine);

// Lines read one after the other, with a look at the next line before it
// is read: where a record ends may depend on the line that follows it.
class LookaheadLines : public LineSource {
 public:
  explicit LookaheadLines(LineSource& source) : source_(source) {}

  void ReadLine(std::string& line) override;
  void SkipLine() override;
  bool AtEnd() override { return !hasNext_ && source_.AtEnd(); }
  const std::string& Name() const override { return source_.Name(); }
  int64_t LineNumber() const override { return lineNumber_; }
  // The next line, still to be read; nullptr at the end.
  const std::string* Peek();

 private:
  LineSource& source_;
  std::string next_;
  bool hasNext_ = false;
  int64_t lineNumber_ = 0;
};

// Tells, physical line by physical line from a record's first, whether the
// record ends with that line.
class RecordEndTest {
 public:
  // `fields`: how many fields make a record complete (RecordFieldsOf).
  explicit RecordEndTest(int64_t fields) : fields_(fields) {}

  // Takes the record's next physical line, as read; `following` are the
  // lines behind it.
  bool EndsWith(std::string_view physicalLine, LookaheadLines& following);
  int64_t Lines() const { return lines_; }

 private:
  bool BeginsRecord(std::string_view line) const;

  int64_t fields_;
  QuoteScan scan_;
  int64_t lines_ = 0;
  std::string firstField_;  // with its ";"; empty when the first line holds none
};

// Appends the record's further physical lines to `record`, without line
// ends, up to the one that ends it or the end of the file; `end` has taken
// the record's first line. True when the record ended before the file did.
// A record longer than kLineLimitBytes throws LineTooLong naming the line
// it begins on.
bool JoinRecord(std::string& record, LookaheadLines& importFile, RecordEndTest& end);

}  // namespace kombiva
