/*
 * Builds TAR archives and single header blocks byte by byte for tests, and renders what the
 * reader, the unpack walk and a folder tree yield as text a test can compare. HeaderBlock starts
 * from the library's own header builder. UstarHeader and Base256Header then patch fields at fixed
 * ustar offsets and finish in WithBlockChecksum, since any changed byte makes the stored checksum
 * wrong. Gzip supplies a compressed input, and RefusingStream a medium that fills up.
 */
#include "archive_test_util.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "archive/tar_archive.h"
#include "archive/tar_entry_walk.h"
#include "base/error.h"
#include "archive/tar_header.h"
#include "archive/tar_writer.h"
#include "support/test_support.h"

namespace kombiva::test {

// Every entry gets the same fixed time, so the bytes depend only on the names and data.
std::string WriterArchive(const std::vector<ArchiveFile>& entries) {
  MemoryStream archive;
  TTarWriter writer(archive);
  for (const ArchiveFile& entry : entries) {
    MemoryStream data(entry.data);
    writer.AddStream(data, entry.name, TDateTime{std::chrono::seconds{1700000000}});
  }
  writer.Finalize();
  return archive.Bytes();
}

std::string HeaderBlock(const std::string& name, char typeflag, int64_t size) {
  TTarDirRec DirRec;
  DirRec.Name = name;
  DirRec.Size = size;
  DirRec.Permissions = kAllPermissions;
  DirRec.Magic = "ustar";
  TarHeader header = MakeTarHeader(DirRec);
  header.typeflag = typeflag;
  // The builder's checksum covered the old type byte, so it is made again after the type is set.
  OctalN(HeaderChecksum(header), header.chksum);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

std::string WithBlockChecksum(std::string block) {
  // Bytes 148 to 155 are the checksum field and are summed as eight spaces. Each byte counts as
  // unsigned, so bytes from 0x80 on add to the sum rather than subtract from it.
  std::fill(block.begin() + 148, block.begin() + 156, ' ');
  uint32_t sum = 0;
  for (char c : block) sum += static_cast<unsigned char>(c);
  TarHeader header;
  std::copy(block.begin(), block.end(), reinterpret_cast<char*>(&header));
  OctalN(sum, header.chksum);
  return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

std::string UstarHeader(const std::string& prefix, const std::string& name, int64_t size) {
  std::string block = HeaderBlock(name, '0', size);
  // Patches the magic and version at 257 and the prefix field at 345. Both change the block, so
  // its checksum is made again.
  block.replace(257, 8, std::string("ustar\0" "00", 8));
  block.replace(345, prefix.size(), prefix);
  return WithBlockChecksum(block);
}

std::string Base256Header(const std::string& name, int64_t size) {
  std::string block = HeaderBlock(name, '0', 0);
  // 0x80 in the first byte of the size field (124 to 135) marks base-256. The loop then puts the
  // eight low bytes of size, big-endian, into 128 to 135 and zeros into 125 to 127.
  block[124] = '\x80';
  for (int i = 0; i < 11; ++i) block[135 - i] = i < 8 ? static_cast<char>((size >> (8 * i)) & 0xFF) : '\0';
  return WithBlockChecksum(block);
}

std::string GnuLongNameEntry(char typeflag, const std::string& name) {
  return HeaderBlock("././@LongLink", typeflag, static_cast<int64_t>(name.size() + 1)) + DataBlocks(name + '\0');
}

std::string PaxRecord(const std::string& key, const std::string& value) {
  std::string body = " " + key + "=" + value + "\n";
  // The length counts its own digits.
  size_t length = body.size() + 1;
  while (std::to_string(length).size() + body.size() != length) ++length;
  return std::to_string(length) + body;
}

std::string PaxHeaderEntry(const std::string& records, char typeflag) {
  return HeaderBlock("PaxHeader/entry", typeflag, static_cast<int64_t>(records.size())) + DataBlocks(records);
}

std::string DataBlocks(const std::string& data) {
  // Pads to Records(size) whole blocks, so the next header starts on a block boundary.
  return data + std::string(static_cast<size_t>(Records(static_cast<int64_t>(data.size())) * kBlockSize) - data.size(), '\0');
}

std::string EndMarker() { return std::string(2 * kBlockSize, '\0'); }

std::string NoiseBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t state = seed;
  for (char& byte : bytes) {
    state = state * 1103515245 + 12345;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

std::string ReaderListing(const std::string& archive) {
  MemoryStream stream(archive);
  TTarArchive reader(stream);
  TTarDirRec DirRec;
  std::string listing;
  while (reader.FindNext(DirRec)) {
    MemoryStream data;
    reader.ReadFile(data);
    listing += DirRec.Name + "|" + std::to_string(DirRec.Size) + "|" + TypeCharacter(DirRec.FileType) + "|" +
               (DirRec.ChecksumOK ? "ok" : "bad") + "|" + data.Bytes() + "\n";
  }
  return listing;
}

std::string WalkListing(const std::string& archive) {
  // Indexed by the values of ArchiveEnd and of LookBehindEnd, so the order of each array must
  // follow its enumeration.
  static const char* const kEnds[] = {"empty", "end marker", "end of data", "not an archive"};
  static const char* const kBehind[] = {"", ", data behind it", ", headers behind it"};
  MemoryStream stream(archive);
  TarEntryWalk walk(stream, "in.tar");
  TTarDirRec entry;
  std::string listing;
  try {
    while (walk.Next(entry)) {
      MemoryStream data;
      walk.ReadData(data);
      listing += entry.Name + "|" + std::to_string(entry.Size) + "|" + TypeCharacter(entry.FileType) + "|" +
                 entry.LinkName + "|" + data.Bytes() + "\n";
    }
    listing += kEnds[static_cast<int>(walk.End())];
    if (walk.End() == ArchiveEnd::EndMarker) listing += kBehind[static_cast<int>(walk.LookBehindEnd())];
  } catch (const Error& error) {
    listing += std::string("failed: ") + error.what();
  }
  return listing;
}

std::string TreeListing(const std::string& folder, const ContentRenderer& render) {
  std::vector<std::pair<std::string, std::string>> lines;  // path, line
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string path = entry.path().lexically_relative(folder).generic_string();
    if (entry.is_directory()) {
      lines.emplace_back(path, path + "/");
    } else {
      std::string content = ReadFile(entry.path().string());
      lines.emplace_back(path, path + "=" + (render ? render(path, content) : content));
    }
  }
  // Sorting by path, not by line, keeps a folder ahead of names that extend it. Path "a" precedes
  // "a.csv", while the line "a/" would follow "a.csv=" because '.' sorts before '/'.
  std::sort(lines.begin(), lines.end());
  std::string listing;
  for (const auto& line : lines) listing += line.second + "\n";
  return listing;
}

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  constexpr int kGzipWindow = 15 + 16;  // window bits plus 16: gzip wrapper
  if (deflateInit2(&stream, 6, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound is the most output the input can need, so one deflate call with Z_FINISH is
  // expected to reach Z_STREAM_END.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

size_t RefusingStream::Write(const void* data, size_t size) {
  // Room is capacity minus position, or zero once the position reaches capacity. With capacity 100
  // at position 90, a 30-byte write stores and returns 10.
  size_t room = Position() < static_cast<int64_t>(capacity_) ? capacity_ - static_cast<size_t>(Position()) : 0;
  return MemoryStream::Write(data, std::min(size, room));
}

}  // namespace kombiva::test
