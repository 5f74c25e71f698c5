#include "archive/tar_entry_walk.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "archive/archive_errors.h"
#include "archive/tar_header.h"
#include "base/whole_number.h"

namespace kombiva {
namespace {

// Type characters of the headers that describe the entry after them.
constexpr char kGnuLongName = 'L';
constexpr char kGnuLongLink = 'K';
constexpr char kPaxHeader = 'x';
constexpr char kPaxGlobalHeader = 'g';
constexpr char kGnuSparse = 'S';

// What lies behind the end marker is read in pieces of whole blocks.
constexpr size_t kBehindEndPiece = 64 * 1024;

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

bool IsZeroBlock(const TarHeader& block) {
  return AllZero(std::string_view(reinterpret_cast<const char*>(&block), sizeof block));
}

// Text fields end at their first NUL; so do names from long-name and pax
// headers, which no file system would take with one.
std::string UpToNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

TarEntryWalk::TarEntryWalk(Stream& content, std::string inputName)
    : content_(content), archive_(content), inputName_(std::move(inputName)) {}

bool TarEntryWalk::Next(TTarDirRec& entry) {
  SkipData();
  Extensions pending;
  for (;;) {
    int64_t position = content_.Position();
    if (!archive_.FindNext(entry)) return Ended(position, pending);
    if (!IsHeader(entry)) return false;
    if (!TakeExtension(entry, position, pending)) break;
  }
  Apply(pending, entry);
  entryName_ = entry.Name;
  dataPending_ = true;
  return true;
}

void TarEntryWalk::ReadData(Stream& target) {
  PassData([&] { archive_.ReadFile(target); });
}

void TarEntryWalk::SkipData() {
  if (dataPending_) PassData([&] { archive_.SkipFile(); });
}

// A failure to read names the entry whose data ended.
void TarEntryWalk::PassData(const std::function<void()>& pass) {
  dataPending_ = false;
  try {
    pass();
  } catch (DataEnded& failure) {
    failure.subject() = {inputName_, entryName_};
    throw;
  }
}

// The first block decides whether the content is an archive at all; any
// later header that doesn't match its checksum is damage.
bool TarEntryWalk::IsHeader(const TTarDirRec& header) {
  if (BlockChecksumMatches(archive_.Block())) {
    sawHeader_ = true;
    return true;
  }
  if (!sawHeader_) {
    end_ = ArchiveEnd::NotAnArchive;
    return false;
  }
  throw DamagedTarEntry(inputName_, header.Name);
}

// The reader stopped: at the content's end, at a zero block, or at a block
// whose first byte is 0, which only the end marker may have.
bool TarEntryWalk::Ended(int64_t position, const Extensions& pending) {
  const TarHeader& block = archive_.Block();
  size_t got = archive_.BlockBytes();
  bool first = !sawHeader_;
  if (got == sizeof block && !IsZeroBlock(block)) {
    if (BlockChecksumMatches(block)) throw TarHeaderWithoutName(inputName_, position);
    if (!first) throw TarBlockNoHeader(inputName_, position);
    end_ = ArchiveEnd::NotAnArchive;
    return false;
  }
  if (pending.position >= 0) throw TarExtensionWithoutEntry(inputName_, pending.position);
  if (got == sizeof block) {
    end_ = ArchiveEnd::EndMarker;
  } else if (first) {
    end_ = got == 0 ? ArchiveEnd::Empty : ArchiveEnd::NotAnArchive;
  } else {
    end_ = ArchiveEnd::EndOfData;
  }
  return false;
}

// Takes a header that describes the entry after it; false for any other.
bool TarEntryWalk::TakeExtension(const TTarDirRec& header, int64_t position, Extensions& pending) {
  char type = archive_.Block().typeflag;
  switch (type) {
    case kGnuLongName:
    case kGnuLongLink: {
      std::string name = UpToNul(ReadExtension(header, position));
      (type == kGnuLongName ? pending.name : pending.linkName) = std::move(name);
      break;
    }
    case kPaxHeader: ReadPaxRecords(ReadExtension(header, position), position, pending); break;
    case kPaxGlobalHeader:
      entryName_ = header.Name;
      PassData([&] { archive_.SkipFile(); });
      return true;
    case kGnuSparse: throw SparseTarEntry(inputName_, pending.name.value_or(header.Name));
    default: return false;
  }
  if (pending.position < 0) pending.position = position;
  return true;
}

std::string TarEntryWalk::ReadExtension(const TTarDirRec& header, int64_t position) {
  if (header.Size > kLargestExtension) throw TarExtensionTooLarge(inputName_, position);
  entryName_ = header.Name;
  MemoryStream data;
  PassData([&] { archive_.ReadFile(data); });
  return data.Bytes();
}

// Records "<length> <key>=<value>\n", the length counting the whole record.
void TarEntryWalk::ReadPaxRecords(std::string_view records, int64_t position, Extensions& pending) {
  while (!records.empty()) {
    size_t space = records.find(' ');
    std::optional<int64_t> length = WholeNumber(records.substr(0, space));
    if (space == std::string_view::npos || !length || *length <= static_cast<int64_t>(space) + 1 ||
        *length > static_cast<int64_t>(records.size())) {
      throw MalformedPaxRecord(inputName_, position);
    }
    std::string_view record = records.substr(space + 1, static_cast<size_t>(*length) - space - 1);
    records.remove_prefix(static_cast<size_t>(*length));
    size_t equals = record.find('=');
    if (record.back() != '\n' || equals == std::string_view::npos || equals == 0) {
      throw MalformedPaxRecord(inputName_, position);
    }
    std::string_view key = record.substr(0, equals);
    std::string_view value = record.substr(equals + 1, record.size() - equals - 2);
    if (key == "path") {
      pending.name = UpToNul(value);
    } else if (key == "linkpath") {
      pending.linkName = UpToNul(value);
    } else if (key == "size") {
      pending.size = WholeNumber(value);
      if (!pending.size) throw MalformedPaxRecord(inputName_, position);
    } else if (key.starts_with("GNU.sparse.")) {
      pending.sparse = true;
      if (key == "GNU.sparse.name") pending.sparseName = UpToNul(value);
    }
  }
}

void TarEntryWalk::Apply(const Extensions& pending, TTarDirRec& entry) {
  if (pending.name) entry.Name = *pending.name;
  if (pending.linkName) entry.LinkName = *pending.linkName;
  if (pending.sparse) throw SparseTarEntry(inputName_, pending.sparseName.value_or(entry.Name));
  if (pending.size) {
    entry.Size = *pending.size;
    if (HasData(entry.FileType)) archive_.SetDataSize(entry.Size);
  }
}

BehindEnd TarEntryWalk::LookBehindEnd() {
  BehindEnd behind = BehindEnd::Nothing;
  std::vector<char> piece(kBehindEndPiece);
  for (;;) {
    size_t got = content_.Read(piece.data(), piece.size());
    for (size_t at = 0; at < got; at += sizeof(TarHeader)) {
      size_t size = std::min(got - at, sizeof(TarHeader));
      if (AllZero(std::string_view(piece.data() + at, size))) continue;
      TarHeader block{};
      std::copy_n(piece.data() + at, size, reinterpret_cast<char*>(&block));
      if (size == sizeof block && BlockChecksumMatches(block)) return BehindEnd::Headers;
      behind = BehindEnd::Data;
    }
    if (got < piece.size()) return behind;
  }
}

}  // namespace kombiva
