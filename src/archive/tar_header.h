#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "archive/stream.h"
#include "archive/tar_dir_rec.h"

namespace kombiva {

inline constexpr int64_t kBlockSize = 512;

// The header block. The first 345 bytes are the fields that POSIX ustar and
// GNU tar share. Behind them POSIX ustar keeps the front part of a long
// path, old GNU tar its access and change times and sparse maps; the writer
// leaves them zero.
struct TarHeader {
  char name[100];
  char mode[8];
  char uid[8];
  char gid[8];
  char size[12];
  char mtime[12];
  char chksum[8];
  char typeflag;
  char linkname[100];
  char magic[8];  // magic and version
  char uname[32];
  char gname[32];
  char devmajor[8];
  char devminor[8];
  char prefix[155];  // POSIX ustar only
  char rest[12];
};
static_assert(sizeof(TarHeader) == kBlockSize);
static_assert(offsetof(TarHeader, size) == 124 && offsetof(TarHeader, chksum) == 148);
static_assert(offsetof(TarHeader, magic) == 257 && offsetof(TarHeader, devminor) == 337);
static_assert(offsetof(TarHeader, prefix) == 345);

// Bytes of the header that ChecksumOK covers: the fields both formats share.
inline constexpr size_t kHeaderFieldsSize = offsetof(TarHeader, prefix);

// Octal fields can't hold 8 to the power of 11 or more (11 digits).
inline constexpr int64_t kLongNumberLimit = int64_t{1} << 33;

// Number of blocks that hold n bytes.
int64_t Records(int64_t n);

// A long number: field.size() - 1 octal digits, leading zeros as spaces
// (the last digit always written), then a space. Digits that don't fit are
// dropped.
void Octal(uint32_t value, std::span<char> field);
void Octal64(int64_t value, std::span<char> field);
// A short number: Octal into all but the last byte, then a NUL.
void OctalN(uint32_t value, std::span<char> field);

// The bytes up to the first NUL or the end of the field.
std::string ExtractText(std::span<const char> field);
// Octal digits after trimming codes 0 to 32, up to a space. Other characters
// are folded in by the same rule, as older readers do, without an error.
uint32_t ExtractNumber(std::span<const char> field);
// The same, or GNU tar's base-256 form where the first byte has its top bit
// set (sizes of 8 GiB and more): the field's other bits big-endian, in two's
// complement. A value beyond 64 bits gives the largest (or smallest) one.
int64_t ExtractNumber64(std::span<const char> field);

// Sum of bytes 0 to 344 as unsigned values, the chksum field counted as spaces.
uint32_t HeaderChecksum(const TarHeader& header);

// Whether the stored checksum matches the sum over the whole block, taken
// as unsigned or as signed bytes (old writers used the latter), as GNU tar
// checks it. Stricter than ChecksumOK, which covers bytes 0 to 344 only.
bool BlockChecksumMatches(const TarHeader& header);

// Seconds since 1970 as stored in mtime; earlier times give 0.
int64_t TarSeconds(TDateTime time);

// The header block of an entry. Throws when the size or the time can't be
// stored, rather than writing a wrong header.
TarHeader MakeTarHeader(const TTarDirRec& DirRec);
void WriteTarHeader(Stream& target, const TTarDirRec& DirRec);

// Whether the header is a POSIX ustar one (magic "ustar", NUL, version
// "00"), and so has a prefix field; old GNU tar's "ustar  " has none.
bool IsPosixUstar(const TarHeader& header);

// The entry record of a header block (FilePos stays 0). A POSIX ustar name
// split into prefix and name is joined again: prefix, "/", name.
TTarDirRec ReadTarHeader(const TarHeader& header);

}  // namespace kombiva
