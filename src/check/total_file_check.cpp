/*
 * Checks a TAR total file entry by entry against the built-in index. Run can first walk the
 * headers alone to mark the regular files that a later entry of the same upper-cased name hides;
 * it then rewinds and walks again. In that second walk, hidden entries are only reported and
 * index.xml is compared byte by byte with the built-in copy. Declared tables go through
 * TableChecker, and also through BusinessDataCollector when it reads them; other CSV files are
 * reported as undeclared. After the walk it reports a missing index and missing tables, finishes
 * the rules and moves findings and summary into the result.
 */
#include "check/total_file_check.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include "archive/entry_path.h"
#include "archive/tar_entry_walk.h"
#include "check/business_data.h"
#include "check/rules/table_rules.h"
#include "check/table_checker.h"
#include "check/tables/builtin_index.h"
#include "check/verdict/input_facts.h"
#include "check/verdict/verdict_text.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva::check {
namespace {

// A stream that hands what is written to it to `consume`, keeping nothing.
class ConsumingStream : public Stream {
 public:
  // Only writing does anything: ReadData writes an entry's bytes here, and Position and Size count
  // what has passed.
  explicit ConsumingStream(std::function<void(std::string_view)> consume) : consume_(std::move(consume)) {}
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void* data, size_t size) override {
    consume_(std::string_view(static_cast<const char*>(data), size));
    written_ += static_cast<int64_t>(size);
    return size;
  }
  void Seek(int64_t) override {}
  int64_t Position() const override { return written_; }
  int64_t Size() const override { return written_; }

 private:
  std::function<void(std::string_view)> consume_;
  int64_t written_ = 0;
};

// Compares bytes as they come with Kombiva's index.xml.
class IndexComparison {
 public:
  void Consume(std::string_view bytes) {
    // Each piece is compared with the built-in text at the same offset. Past that text's end,
    // substr gives an empty view, so any further byte differs. Only the first difference is kept.
    if (!differsAt_ && kIndexXml.substr(std::min(size_, kIndexXml.size()), bytes.size()) != bytes) {
      size_t i = 0;
      while (size_ + i < kIndexXml.size() && i < bytes.size() && kIndexXml[size_ + i] == bytes[i]) ++i;
      differsAt_ = size_ + i;
    }
    size_ += bytes.size();
  }
  std::optional<size_t> DiffersAt() const {
    // Equal bytes but a different length differ where the shorter one ends: a 5000-byte prefix of
    // the built-in text differs at 5000.
    if (!differsAt_ && size_ != kIndexXml.size()) return std::min(size_, kIndexXml.size());
    return differsAt_;
  }

 private:
  size_t size_ = 0;
  std::optional<size_t> differsAt_;
};

// "./a//b" and "a\\b" are "a/b", as the unpacking takes them.
std::string CheckedPath(const std::string& name) {
  // A name that leaves the target is used as written; any other name is compared in its joined
  // form, so "./index.xml" is the top-level index.
  EntryPath path = PathOf(name);
  return path.leavesTarget ? name : path.Joined();
}

bool IsTopLevel(const std::string& path) { return path.find('/') == std::string::npos; }

bool IsCsvName(const std::string& path) {
  // The extension is compared in upper case, so ".csv" and ".Csv" both count; a name of just four
  // characters does not.
  return path.size() > 4 && platform::UpperCaseName(path.substr(path.size() - 4)) == ".CSV";
}

// Only these entry kinds carry file data. Both walks skip every other kind, which keeps the
// indices into shadowed_ aligned.
bool IsRegularFile(const TTarDirRec& entry) {
  return entry.FileType == TFileType::ftNormal || entry.FileType == TFileType::ftContiguous;
}

// The table of the index whose export file this is, or nullptr.
const IndexTable* ExportTableOf(const std::string& path) {
  if (!IsTopLevel(path) || !IsCsvName(path)) return nullptr;
  for (const IndexTable& table : kIndexTables) {
    if (platform::SameName(path, table.url)) return &table;
  }
  return nullptr;
}

class TotalFileWalk {
 public:
  TotalFileWalk(Stream& archive, const std::string& name, const CheckInterruption& interrupted, bool lastOfName)
      : archive_(archive), name_(name), interrupted_(interrupted), lastOfName_(lastOfName) {}

  CheckResult Run();

 private:
  void FindShadowedEntries();
  void Walk();
  void ReportShadowed(const std::string& path);
  void ReadEntry(TarEntryWalk& walk, const std::function<void(std::string_view)>& consume);
  void CheckEntry(TarEntryWalk& walk, const std::string& path);
  void CheckTable(TarEntryWalk& walk, const IndexTable& table);
  void CompareIndex(TarEntryWalk& walk);
  void ReportBehindEnd(BehindEnd behind);
  void ReportMissingParts();
  [[noreturn]] void NotATarFile();
  [[noreturn]] void CutShort();
  void StopIfInterrupted() const;

  Stream& archive_;
  std::string name_;
  const CheckInterruption& interrupted_;
  bool lastOfName_;
  // Per regular file entry, in archive order: a later one has its name.
  std::vector<bool> shadowed_;
  CheckResult result_;
  TableRules rules_{result_.findings};
  BusinessData business_;
  std::set<std::string_view> tablesSeen_;
  bool indexSeen_ = false;
};

// FindShadowedEntries rewinds the archive that Walk then reads again, and missing parts are known
// only after the whole walk.
CheckResult TotalFileWalk::Run() {
  // A one-pass stream can't be rewound, so shadowed_ stays empty and every entry is checked.
  if (lastOfName_) FindShadowedEntries();
  Walk();
  ReportMissingParts();
  rules_.Finish();
  result_.summary = rules_.Summary();
  result_.summary.business = std::move(business_);
  return std::move(result_);
}

// An extractor leaves the last entry of a name, found in any letter case
// as on Windows, and so does the import: the headers alone tell which
// entries it hides.
void TotalFileWalk::FindShadowedEntries() {
  TarEntryWalk walk(archive_, name_);
  TTarDirRec entry;
  // Maps each upper-cased path to the index of its latest regular file, and a repeat marks the
  // earlier index: entries A.csv, b, a.CSV give {true, false, false}.
  std::unordered_map<std::string, size_t> lastOfName;
  try {
    while (walk.Next(entry)) {
      StopIfInterrupted();
      if (!IsRegularFile(entry)) continue;
      auto [last, isNew] = lastOfName.try_emplace(platform::UpperCaseName(CheckedPath(entry.Name)), shadowed_.size());
      if (!isNew) {
        shadowed_[last->second] = true;
        last->second = shadowed_.size();
      }
      shadowed_.push_back(false);
    }
  } catch (const Error&) {
    // Walk() fails at the same place and says so.
  }
  // Walk must start again at the first header.
  archive_.Seek(0);
}

// The file must end with its end marker: without one it was cut short.
void TotalFileWalk::Walk() {
  TarEntryWalk walk(archive_, name_);
  TTarDirRec entry;
  size_t regularFiles = 0;
  try {
    while (walk.Next(entry)) {
      StopIfInterrupted();
      if (!IsRegularFile(entry)) continue;
      std::string path = CheckedPath(entry.Name);
      // regularFiles counts the same entries in the same order as FindShadowedEntries. An index
      // past the end of shadowed_, left when an error stopped that walk, is checked.
      size_t index = regularFiles++;
      if (index < shadowed_.size() && shadowed_[index]) {
        ReportShadowed(path);
      } else {
        CheckEntry(walk, path);
      }
    }
  } catch (const DataEnded&) {
    CutShort();
  }
  // NotATarFile and CutShort never return, so only EndMarker reaches ReportBehindEnd; an empty
  // file counts as not a TAR file.
  switch (walk.End()) {
    case ArchiveEnd::Empty:
    case ArchiveEnd::NotAnArchive: NotATarFile();
    case ArchiveEnd::EndOfData: CutShort();
    case ArchiveEnd::EndMarker: ReportBehindEnd(walk.LookBehindEnd());
  }
}

void TotalFileWalk::ReadEntry(TarEntryWalk& walk, const std::function<void(std::string_view)>& consume) {
  // Interruption is asked on every piece, so a large entry can be stopped midway.
  ConsumingStream sink([&](std::string_view bytes) {
    StopIfInterrupted();
    consume(bytes);
  });
  walk.ReadData(sink);
}

void TotalFileWalk::ReportShadowed(const std::string& path) {
  if (ExportTableOf(path)) {
    result_.findings.Add({RuleId::EntryShadowed, path, 0, 0,
                          "Ein späterer Eintrag gleichen Namens verdeckt diese Exportdatei; ihre Datensätze liest kein "
                          "Datenimport, die Prüfung liest den späteren"});
  } else {
    result_.findings.Add({RuleId::OtherEntryShadowed, path, 0, 0,
                          "Ein späterer Eintrag gleichen Namens verdeckt diesen; die Prüfung liest den späteren"});
  }
}

void TotalFileWalk::CheckEntry(TarEntryWalk& walk, const std::string& path) {
  // Only a top-level index.xml is compared; one inside a folder is neither compared nor a table,
  // nor a CSV file.
  if (IsTopLevel(path) && platform::SameName(path, "index.xml")) return CompareIndex(walk);
  if (const IndexTable* table = ExportTableOf(path)) return CheckTable(walk, *table);
  // A CSV file that is not a top-level table, nested ones included, is reported undeclared; any
  // other file passes without a finding.
  if (!IsCsvName(path)) return;
  result_.findings.Add({RuleId::TableUndeclared, path, 0, 0,
                        "Die index.xml beschreibt keine Tabelle für " + path + "; die Prüfung liest sie nicht ein"});
}

void TotalFileWalk::CheckTable(TarEntryWalk& walk, const IndexTable& table) {
  // Recorded before reading, so the table counts as present whatever its content holds.
  tablesSeen_.insert(table.url);
  TableChecker checker(table, rules_, result_.findings);
  // Each piece goes to the checker alone, or to the checker and then the collector; both are
  // finished only after the last piece.
  if (!BusinessDataCollector::Reads(table.url)) {
    ReadEntry(walk, [&](std::string_view bytes) { checker.Consume(bytes); });
    checker.Finish();
    return;
  }
  BusinessDataCollector business(table.url, business_);
  ReadEntry(walk, [&](std::string_view bytes) {
    checker.Consume(bytes);
    business.Consume(bytes);
  });
  checker.Finish();
  business.Finish();
}

void TotalFileWalk::CompareIndex(TarEntryWalk& walk) {
  indexSeen_ = true;
  IndexComparison comparison;
  ReadEntry(walk, [&](std::string_view bytes) { comparison.Consume(bytes); });
  // Offsets are reported counting from 1: a difference at offset 0 reads "ab Byte 1".
  if (auto at = comparison.DiffersAt()) {
    result_.findings.Add({RuleId::IndexDiffers, "index.xml", 0, 0,
                          "Die index.xml weicht ab Byte " + std::to_string(*at + 1) +
                              " von Kombivas index.xml ab; geprüft wurde gegen Kombivas index.xml"});
  }
}

// Another archive behind this one's end marker is lost to every reader.
void TotalFileWalk::ReportBehindEnd(BehindEnd behind) {
  if (behind != BehindEnd::Nothing) result_.findings.Add(AfterEndFinding(name_, behind == BehindEnd::Headers));
}

void TotalFileWalk::ReportMissingParts() {
  if (!indexSeen_) {
    result_.findings.Add({RuleId::IndexDiffers, "index.xml", 0, 0,
                          "Die Gesamtdatei enthält keine index.xml; geprüft wurde gegen Kombivas index.xml"});
  }
  // Without any table, the missing closings, receipts and VAT rates say it all.
  for (const IndexTable& table : kIndexTables) {
    if (tablesSeen_.count(table.url) > 0) continue;
    std::string sentence = MissingTableSentence(table.url);
    // A table with a missing-table sentence is always reported; any other is reported only when
    // some table was seen.
    if (!sentence.empty()) {
      result_.findings.Add({RuleId::CoreTableMissing, std::string(table.url), 0, 0, sentence});
    } else if (!tablesSeen_.empty()) {
      result_.findings.Add({RuleId::TableMissing, std::string(table.url), 0, 0,
                            "Die Tabelle " + std::string(table.name) + " (" + std::string(table.url) + ") fehlt"});
    }
  }
}

void TotalFileWalk::CutShort() { throw InputDamaged(name_ + ": the TAR file is cut short", {name_}); }

// A daily export, given by mistake, is said to be one.
void TotalFileWalk::NotATarFile() {
  // The stream is rewound to read the first two bytes; 0x1f 0x8b is the start of a gzip stream.
  unsigned char magic[2] = {0, 0};
  archive_.Seek(0);
  if (archive_.Read(magic, sizeof magic) == sizeof magic && magic[0] == 0x1f && magic[1] == 0x8b) {
    throw InputDamaged(name_ + ": not a TAR file but gzip-compressed, as a daily export is; the check reads the "
                               "total file that a merge writes",
                       {name_});
  }
  throw InputDamaged(name_ + ": not a TAR file", {name_});
}

void TotalFileWalk::StopIfInterrupted() const {
  // An empty interruption never stops the check.
  if (interrupted_ && interrupted_()) throw CheckInterrupted{};
}

}  // namespace

CheckResult CheckTotalArchive(Stream& archive, const std::string& name, const CheckInterruption& interrupted) {
  // Two passes: first the headers, for shadowed entries, then the check.
  return TotalFileWalk(archive, name, interrupted, true).Run();
}

CheckResult CheckTotalArchiveInOnePass(Stream& archive, const std::string& name) {
  // No interruption and no header pass: the stream is read once, from front to back.
  return TotalFileWalk(archive, name, nullptr, false).Run();
}

// As the merge refuses such inputs: reading a FIFO blocks, a device may
// never end.
CheckResult CheckTotalFile(const std::string& path, const CheckInterruption& interrupted) {
  switch (platform::KindOf(path)) {
    case platform::PathKind::Folder: throw InputUnreadable(path + " is a folder", {path});
    case platform::PathKind::Other: throw InputUnreadable(path + " is not a regular file", {path});
    default: break;
  }
  platform::File file;
  try {
    // A failure to open becomes InputUnreadable naming the path, with the OS error's text.
    file = platform::File(path, platform::File::Mode::Read);
  } catch (const platform::OsError& error) {
    throw InputUnreadable(path + ": " + error.what(), {path});
  }
  FileStream stream(file);
  return CheckTotalArchive(stream, path, interrupted);
}

}  // namespace kombiva::check
