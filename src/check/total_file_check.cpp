#include "check/total_file_check.h"

#include <algorithm>
#include <functional>
#include <set>

#include "archive/tar_archive.h"
#include "check/builtin_index.h"
#include "check/closing_ledger.h"
#include "check/table_checker.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva::check {
namespace {

constexpr int64_t kBlock = 512;
constexpr int64_t kTypeFlagOffset = 156;
// Extended headers longer than this carry no name we would take.
constexpr int64_t kMaxExtendedHeader = int64_t{1} << 20;

// A stream that hands what is written to it to `consume`, keeping nothing.
class ConsumingStream : public Stream {
 public:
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
    if (!differsAt_ && kIndexXml.substr(std::min(size_, kIndexXml.size()), bytes.size()) != bytes) {
      size_t i = 0;
      while (size_ + i < kIndexXml.size() && i < bytes.size() && kIndexXml[size_ + i] == bytes[i]) ++i;
      differsAt_ = size_ + i;
    }
    size_ += bytes.size();
  }
  std::optional<size_t> DiffersAt() const {
    if (!differsAt_ && size_ != kIndexXml.size()) return std::min(size_, kIndexXml.size());
    return differsAt_;
  }

 private:
  size_t size_ = 0;
  std::optional<size_t> differsAt_;
};

// "./a/b" is "a/b"; both separators count.
std::string EntryPath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  while (name.starts_with("./")) name.erase(0, 2);
  return name;
}

bool IsTopLevel(const std::string& path) { return path.find('/') == std::string::npos; }

bool IsCsvName(const std::string& path) {
  return path.size() > 4 && platform::UpperCaseName(path.substr(path.size() - 4)) == ".CSV";
}

// The "path" record of a pax extended header ("LEN path=VALUE\n" records).
std::optional<std::string> PaxPath(std::string_view records) {
  while (!records.empty()) {
    size_t space = records.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    size_t length = 0;
    for (char c : records.substr(0, space)) {
      if (c < '0' || c > '9') return std::nullopt;
      length = length * 10 + static_cast<size_t>(c - '0');
    }
    if (length <= space + 1 || length > records.size()) return std::nullopt;
    std::string_view record = records.substr(space + 1, length - space - 2);
    if (record.starts_with("path=")) return std::string(record.substr(5));
    records.remove_prefix(length);
  }
  return std::nullopt;
}

// The header's own type character: the entry record folds the ones of pax
// and GNU long names into a normal file.
char HeaderTypeFlag(Stream& archive, const TTarDirRec& entry) {
  char flag = '\0';
  archive.Seek(entry.FilePos + kTypeFlagOffset);
  archive.Read(&flag, 1);
  archive.Seek(entry.FilePos + kBlock);
  return flag;
}

class TotalFileWalk {
 public:
  TotalFileWalk(Stream& archive, const std::string& name, const CheckInterruption& interrupted)
      : archive_(archive), name_(name), interrupted_(interrupted) {}

  CheckResult Run();

 private:
  void Walk();
  void ReadEntry(TTarArchive& tar, const std::function<void(std::string_view)>& consume);
  std::string ReadSmallEntry(TTarArchive& tar, int64_t size);
  void CheckEntry(TTarArchive& tar, const std::string& path);
  void CheckTable(TTarArchive& tar, const IndexTable& table);
  void CompareIndex(TTarArchive& tar);
  void ReportMissingParts();
  [[noreturn]] void CutShort();
  void StopIfInterrupted() const;

  Stream& archive_;
  std::string name_;
  const CheckInterruption& interrupted_;
  CheckResult result_;
  ClosingLedger ledger_{result_.findings};
  std::set<std::string_view> tablesSeen_;
  bool indexSeen_ = false;
};

CheckResult TotalFileWalk::Run() {
  Walk();
  ReportMissingParts();
  ledger_.Finish();
  result_.summary = ledger_.Summary();
  return std::move(result_);
}

void TotalFileWalk::Walk() {
  TTarArchive tar(archive_);
  TTarDirRec entry;
  std::optional<std::string> longName;  // from a pax or GNU header before the entry
  for (int64_t count = 0;; ++count) {
    StopIfInterrupted();
    int64_t at = archive_.Position();
    if (!tar.FindNext(entry)) {
      // The walk ends at the end marker; without one the file ends early.
      if (at + kBlock <= archive_.Size()) return;
      if (count == 0) throw InputDamaged(name_ + ": not a TAR file", {name_});
      CutShort();
    }
    if (!entry.ChecksumOK) {
      if (count == 0) throw InputDamaged(name_ + ": not a TAR file", {name_});
      throw InputDamaged(name_ + ": the TAR file is damaged at byte " + std::to_string(at), {name_});
    }
    char type = HeaderTypeFlag(archive_, entry);
    if (type == 'x' || type == 'L') {
      std::string data = ReadSmallEntry(tar, entry.Size);
      longName = type == 'L' ? std::optional(std::string(data.c_str())) : PaxPath(data);
      continue;
    }
    if (type == 'g' || type == 'K') continue;
    std::string path = EntryPath(longName.value_or(entry.Name));
    longName.reset();
    if (entry.FileType == TFileType::ftNormal || entry.FileType == TFileType::ftContiguous) CheckEntry(tar, path);
  }
}

// Data that ends before its size is read means the file was cut short.
void TotalFileWalk::ReadEntry(TTarArchive& tar, const std::function<void(std::string_view)>& consume) {
  ConsumingStream sink([&](std::string_view bytes) {
    StopIfInterrupted();
    consume(bytes);
  });
  try {
    tar.ReadFile(sink);
  } catch (const Error&) {
    CutShort();
  }
}

std::string TotalFileWalk::ReadSmallEntry(TTarArchive& tar, int64_t size) {
  std::string data;
  if (size <= kMaxExtendedHeader) ReadEntry(tar, [&](std::string_view bytes) { data += bytes; });
  return data;
}

void TotalFileWalk::CheckEntry(TTarArchive& tar, const std::string& path) {
  if (IsTopLevel(path) && platform::SameName(path, "index.xml")) return CompareIndex(tar);
  if (!IsCsvName(path)) return;
  if (IsTopLevel(path)) {
    for (const IndexTable& table : kIndexTables) {
      if (platform::SameName(path, table.url)) return CheckTable(tar, table);
    }
  }
  result_.findings.Add({RuleId::TableUndeclared, path, 0, 0,
                        "Die index.xml erklärt keine Tabelle für " + path + "; die Prüfung liest sie nicht ein"});
}

void TotalFileWalk::CheckTable(TTarArchive& tar, const IndexTable& table) {
  tablesSeen_.insert(table.url);
  TableChecker checker(table, ledger_, result_.findings);
  ReadEntry(tar, [&](std::string_view bytes) { checker.Consume(bytes); });
  checker.Finish();
}

void TotalFileWalk::CompareIndex(TTarArchive& tar) {
  indexSeen_ = true;
  IndexComparison comparison;
  ReadEntry(tar, [&](std::string_view bytes) { comparison.Consume(bytes); });
  if (auto at = comparison.DiffersAt()) {
    result_.findings.Add({RuleId::IndexDiffers, "index.xml", 0, 0,
                          "Die index.xml weicht ab Byte " + std::to_string(*at + 1) +
                              " von Kombivas index.xml ab; geprüft wurde gegen Kombivas index.xml"});
  }
}

void TotalFileWalk::ReportMissingParts() {
  if (!indexSeen_) {
    result_.findings.Add({RuleId::IndexDiffers, "index.xml", 0, 0,
                          "Die Gesamtdatei enthält keine index.xml; geprüft wurde gegen Kombivas index.xml"});
  }
  for (const IndexTable& table : kIndexTables) {
    if (tablesSeen_.count(table.url) == 0) {
      result_.findings.Add({RuleId::TableMissing, std::string(table.url), 0, 0,
                            "Die Tabelle " + std::string(table.name) + " (" + std::string(table.url) + ") fehlt"});
    }
  }
}

void TotalFileWalk::CutShort() { throw InputDamaged(name_ + ": the TAR file is cut short", {name_}); }

// CheckInterrupted is no Error, so that ReadEntry lets it pass.
void TotalFileWalk::StopIfInterrupted() const {
  if (interrupted_ && interrupted_()) throw CheckInterrupted{};
}

}  // namespace

CheckResult CheckTotalArchive(Stream& archive, const std::string& name, const CheckInterruption& interrupted) {
  return TotalFileWalk(archive, name, interrupted).Run();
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
    file = platform::File(path, platform::File::Mode::Read);
  } catch (const platform::OsError& error) {
    throw InputUnreadable(path + ": " + error.what(), {path});
  }
  FileStream stream(file);
  return CheckTotalArchive(stream, path, interrupted);
}

}  // namespace kombiva::check
