// Windows has no GNU tar: the fixtures are written and read by a few lines
// of ustar handling here, kept apart from the archive code under test.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "export_builder.h"
#include "support/test_support.h"

namespace kombiva::test {
namespace {

// Every TAR header takes one block, and every entry's data is padded to a multiple of it.
constexpr size_t kBlock = 512;

// Writes `value` as width-1 octal digits, filled from the right and padded with zeros, followed by
// a NUL, as a ustar number field expects. For example, Octal(0644, 8) gives "0000644\0".
std::string Octal(size_t value, size_t width) {
  std::string digits(width - 1, '0');
  for (size_t i = width - 1; i-- > 0 && value;) {
    digits[i] = static_cast<char>('0' + (value & 7));
    value >>= 3;
  }
  return digits + '\0';
}

// Builds one 512-byte ustar header: the name, mode 0644, owner and group 0, the size, a fixed
// modification time, type '0' for a regular file, and the magic "ustar" with version "00".
std::string Header(const std::string& name, size_t size) {
  // Names longer than 100 bytes would need the prefix field or a GNU long name, and this writer
  // makes neither.
  if (name.size() > 100) throw std::runtime_error("fixture name too long: " + name);
  std::string header(kBlock, '\0');
  header.replace(0, name.size(), name);
  header.replace(100, 8, Octal(0644, 8));
  header.replace(108, 8, Octal(0, 8));
  header.replace(116, 8, Octal(0, 8));
  header.replace(124, 12, Octal(size, 12));
  header.replace(136, 12, Octal(1700000000, 12));
  header[156] = '0';
  header.replace(257, 8, std::string("ustar\0" "00", 8));
  // While the bytes are summed, the checksum field counts as eight spaces. The sum is then written
  // as six octal digits and a NUL, so byte 155 stays a space.
  header.replace(148, 8, std::string(8, ' '));
  unsigned sum = 0;
  for (char c : header) sum += static_cast<unsigned char>(c);
  header.replace(148, 7, Octal(sum, 7));
  return header;
}

std::string Tar(const ExportEntries& entries) {
  std::string tar;
  for (const auto& [name, bytes] : entries) {
    tar += Header(name, bytes.size()) + bytes;
    // Pads the data to the next block boundary: 700 bytes get (512 - 700 % 512) % 512 = 324 zero
    // bytes. The outer modulo gives 0 for data that is already a multiple of 512.
    tar.append((kBlock - bytes.size() % kBlock) % kBlock, '\0');
  }
  // Two zero blocks form the end-of-archive marker.
  return tar + std::string(2 * kBlock, '\0');
}

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  // A windowBits value of 15 + 16 makes zlib write a gzip header and trailer instead of a zlib
  // wrapper.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound sizes the buffer so that one deflate call with Z_FINISH can write everything. A
  // result other than Z_STREAM_END therefore counts as failure.
  std::string packed(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  int result = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return packed;
}

// Octal digits, maybe between spaces.
size_t OctalNumber(const std::string& field) {
  size_t value = 0;
  for (char c : field) {
    if (c >= '0' && c <= '7') value = value * 8 + static_cast<size_t>(c - '0');
  }
  return value;
}

struct Entry {
  std::string name;
  std::string bytes;
};

// The files of a plain TAR, with ustar prefixes and GNU long names.
std::vector<Entry> Entries(const std::string& tar) {
  std::vector<Entry> entries;
  std::string longName;
  // Stops at a header whose first byte is NUL, as in the end marker, or when less than one block
  // is left.
  for (size_t at = 0; at + kBlock <= tar.size() && tar[at] != '\0';) {
    auto field = [&](size_t offset, size_t length) {
      std::string text = tar.substr(at + offset, length);
      return text.substr(0, text.find('\0'));
    };
    size_t size = OctalNumber(field(124, 12));
    std::string bytes = tar.substr(at + kBlock, size);
    char type = tar[at + 156];
    std::string prefix = field(345, 155);
    // A pending GNU long name replaces the header's own name. Otherwise a non-empty ustar prefix
    // is joined to the name with "/".
    std::string name = !longName.empty() ? longName : (prefix.empty() ? "" : prefix + "/") + field(0, 100);
    // Moves past the header and the data rounded up to whole blocks: a size of 700 moves on 512 +
    // 1024 bytes.
    at += kBlock + (size + kBlock - 1) / kBlock * kBlock;
    // The data of an 'L' entry is the name of the next entry. The 'L' entry itself is not
    // returned.
    if (type == 'L') {
      longName = bytes.substr(0, bytes.find('\0'));
      continue;
    }
    longName.clear();
    entries.push_back({name, bytes});
  }
  return entries;
}

}  // namespace

void WriteExport(const std::string& path, const ExportEntries& entries, bool plain) {
  std::string tar = Tar(entries);
  WriteFile(path, plain ? tar : Gzip(tar));
}

std::vector<std::string> TarNames(const std::string& tarPath) {
  std::vector<std::string> names;
  for (const Entry& entry : Entries(ReadFile(tarPath))) names.push_back(entry.name);
  return names;
}

std::string TarEntry(const std::string& tarPath, const std::string& name) {
  auto entries = Entries(ReadFile(tarPath));
  // Takes the first entry whose name matches exactly, letter case included.
  auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
  if (found == entries.end()) throw std::runtime_error("no entry " + name + " in " + tarPath);
  return found->bytes;
}

}  // namespace kombiva::test
