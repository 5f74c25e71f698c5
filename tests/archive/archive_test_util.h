#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/stream.h"
#include "archive/tar_dir_rec.h"

namespace kombiva::test {

struct ArchiveFile {
  std::string name;
  std::string data;
};

// An archive as the writer makes it, all entries regular files with
// mtime 1700000000.
std::string WriterArchive(const std::vector<ArchiveFile>& entries);

// One header block, made by the library's header builder, with a name,
// type character and size of our choice; other fields as the writer sets
// them.
std::string HeaderBlock(const std::string& name, char typeflag, int64_t size);
// The block with its checksum made anew over all its 512 bytes, as GNU tar
// takes it (for a block whose bytes behind 345 aren't zero).
std::string WithBlockChecksum(std::string block);
// A POSIX ustar header (magic "ustar", NUL, version "00") of a regular
// file whose path is split into `prefix` and `name`.
std::string UstarHeader(const std::string& prefix, const std::string& name, int64_t size);
// A regular file's header whose size field holds `size` in GNU tar's
// base-256 form, as it does from 8 GiB on.
std::string Base256Header(const std::string& name, int64_t size);
// A GNU long-name (L) or long-link (K) entry giving `name` to the next one.
std::string GnuLongNameEntry(char typeflag, const std::string& name);
// A pax record "<length> <key>=<value>\n", and a pax header (type x, or
// g for a global one) holding records.
std::string PaxRecord(const std::string& key, const std::string& value);
std::string PaxHeaderEntry(const std::string& records, char typeflag = 'x');
// Data padded with zeros to whole blocks.
std::string DataBlocks(const std::string& data);
std::string EndMarker();
// Bytes that don't compress, the same for the same seed.
std::string NoiseBytes(size_t size, uint32_t seed = 12345);

// The message of the Error that `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action);

// Walks an archive with the reader and renders each entry as one line:
// "name|size|type character|checksum ok|data" (data only for entries that
// carry some).
std::string ReaderListing(const std::string& archive);

// Walks an archive as the unpacking and the check do (TarEntryWalk),
// reading every entry's data, and renders each entry as one line,
// "name|size|type character|link name|data", then how the walk ended, or
// the failure that ended it.
std::string WalkListing(const std::string& archive);

// The files and folders below `folder`, one per line, sorted by path: "a/"
// for a folder, "a/b.csv=content" for a file, the content as `render` gives
// it if there is one.
using ContentRenderer = std::function<std::string(const std::string& path, const std::string& content)>;
std::string TreeListing(const std::string& folder, const ContentRenderer& render = {});

// The bytes compressed as a gzip file of one member.
std::string Gzip(const std::string& bytes);

// A memory stream whose medium is full after `capacity` bytes.
class RefusingStream : public MemoryStream {
 public:
  explicit RefusingStream(size_t capacity) : capacity_(capacity) {}
  size_t Write(const void* data, size_t size) override;

 private:
  size_t capacity_;
};

}  // namespace kombiva::test
