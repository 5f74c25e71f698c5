/*
 * Builds and parses the 512-byte TAR header block. MakeTarHeader first refuses sizes and times
 * that 11 octal digits can't hold. It then fills a zeroed block with texts and space-padded octal
 * numbers, and computes the checksum last, over the finished fields. ReadTarHeader reads octal or
 * base-256 numbers, joins a POSIX ustar prefix to the name, and compares checksums over the shared
 * fields. BlockChecksumMatches checks the whole block instead.
 */
#include "archive/tar_header.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "archive/archive_errors.h"

namespace kombiva {
namespace {

// Digits are written right to left, and the value is masked first so that digits which don't fit
// drop off the top. A zero in 12 bytes gives ten spaces, "0" and a space, because the last digit
// is never turned into a space.
void PutOctal(uint64_t value, std::span<char> field) {
  size_t digits = field.size() - 1;
  if (digits * 3 < 64) value &= (uint64_t{1} << (digits * 3)) - 1;
  field[digits] = ' ';
  for (size_t i = digits; i-- > 0; value >>= 3) {
    bool leadingZero = value == 0 && i + 1 < digits;
    field[i] = leadingZero ? ' ' : static_cast<char>('0' + (value & 7));
  }
}

// When the field has no NUL, find gives npos and the whole field is kept.
std::string_view TextOf(std::span<const char> field) {
  std::string_view text(field.data(), field.size());
  return text.substr(0, text.find('\0'));
}

// This covers NUL, tab, newline and space alike.
bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimControls(std::string_view text) {
  while (!text.empty() && IsControlOrSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsControlOrSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Each character c shifts the value by one octal digit and ORs in c - 48,
// sign-extended: for digits the octal value, for anything else whatever
// the rule gives.
template <typename Unsigned>
Unsigned FoldOctal(std::span<const char> field) {
  Unsigned value = 0;
  for (char c : TrimControls(TextOf(field))) {
    if (c == ' ') break;
    int64_t digit = static_cast<int64_t>(static_cast<unsigned char>(c)) - '0';
    value = static_cast<Unsigned>(value << 3) | static_cast<Unsigned>(digit);
  }
  return value;
}

// Bit 0x40 of the first byte is the sign, and its low six bits start the value. Each later byte is
// appended big-endian. The bound check comes before the shift that would overflow. Example: twelve
// 0xFF bytes flip to 0, which gives -0 - 1 = -1.
int64_t Base256(std::span<const char> field) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(field[i]); };
  bool negative = (byte(0) & 0x40) != 0;
  // A negative number's bits read inverted give its complement, -value - 1.
  unsigned char flip = negative ? 0xFF : 0;
  uint64_t value = (byte(0) ^ flip) & 0x3F;
  for (size_t i = 1; i < field.size(); ++i) {
    if (value > (uint64_t{INT64_MAX} >> 8)) return negative ? INT64_MIN : INT64_MAX;
    value = value << 8 | static_cast<unsigned char>(byte(i) ^ flip);
  }
  return negative ? -static_cast<int64_t>(value) - 1 : static_cast<int64_t>(value);
}

// Old GNU headers keep other data at byte 345, so only the POSIX magic lets the prefix count.
// Example: prefix "usr/share" and name "doc/a.txt" give "usr/share/doc/a.txt".
std::string PathOf(const TarHeader& header) {
  std::string name = ExtractText(header.name);
  if (!IsPosixUstar(header)) return name;
  std::string prefix = ExtractText(header.prefix);
  return prefix.empty() ? name : prefix + "/" + name;
}

// At most the field's size is copied. A text that fills the field gets no NUL, and a longer one is
// cut to the field.
void PutText(std::span<char> field, std::string_view text) {
  std::memcpy(field.data(), text.data(), std::min(field.size(), text.size()));
}

// The setting followed by eight spaces, cut to 7 bytes, then a NUL: "ustar"
// gives GNU tar's signature "ustar  \0".
void PutMagic(std::span<char> field, const std::string& magic) {
  PutText(field.first(field.size() - 1), magic + std::string(8, ' '));
  field.back() = '\0';
}

// The limit is 8 to the power of 11, because the writer puts 11 octal digits. Times before 1970
// pass here, since TarSeconds turns them into 0.
void RefuseUnstorable(const TTarDirRec& DirRec) {
  if (DirRec.Size < 0 || DirRec.Size >= kLongNumberLimit) throw TooLargeForTar(DirRec.Name);
  if (TarSeconds(DirRec.DateTime) >= kLongNumberLimit) throw TooLateForTar(DirRec.Name);
}

}  // namespace

// This rounds up: 0 gives 0, 512 gives 1, and 513 gives 2.
int64_t Records(int64_t n) { return n / kBlockSize + (n % kBlockSize != 0 ? 1 : 0); }

void Octal(uint32_t value, std::span<char> field) { PutOctal(value, field); }

void Octal64(int64_t value, std::span<char> field) { PutOctal(static_cast<uint64_t>(value), field); }

// Example: mode 0755 in the 8-byte field becomes "   755 " and a NUL.
void OctalN(uint32_t value, std::span<char> field) {
  Octal(value, field.first(field.size() - 1));
  field.back() = '\0';
}

std::string ExtractText(std::span<const char> field) { return std::string(TextOf(field)); }

uint32_t ExtractNumber(std::span<const char> field) { return FoldOctal<uint32_t>(field); }

// The top bit of the first byte chooses base-256. Otherwise the unsigned fold is taken as signed.
int64_t ExtractNumber64(std::span<const char> field) {
  if (!field.empty() && (static_cast<unsigned char>(field[0]) & 0x80) != 0) return Base256(field);
  return static_cast<int64_t>(FoldOctal<uint64_t>(field));
}

// The chksum bytes are taken out and eight spaces (256) put back. The result is then the same
// whatever the field holds, so MakeTarHeader can compute it before writing the field.
uint32_t HeaderChecksum(const TarHeader& header) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
  uint32_t sum = 0;
  for (size_t i = 0; i < kHeaderFieldsSize; ++i) sum += bytes[i];
  for (char c : header.chksum) sum -= static_cast<unsigned char>(c);
  return sum + sizeof header.chksum * ' ';
}

// All 512 bytes are summed, with the chksum bytes as spaces. An all-zero block therefore sums to
// 256 against a stored 0 and never matches.
bool BlockChecksumMatches(const TarHeader& header) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&header);
  int64_t unsignedSum = 0;
  int64_t signedSum = 0;
  for (size_t i = 0; i < sizeof header; ++i) {
    bool inChecksum = i >= offsetof(TarHeader, chksum) && i < offsetof(TarHeader, typeflag);
    unsigned char byte = inChecksum ? ' ' : bytes[i];
    unsignedSum += byte;
    signedSum += static_cast<signed char>(byte);
  }
  int64_t stored = ExtractNumber(header.chksum);
  return stored == unsignedSum || stored == (signedSum & 0xFFFFFFFF) || stored == signedSum;
}

// Floor rounds toward the earlier second: 1500 ms gives 1, and -1 ms gives -1, which becomes 0.
int64_t TarSeconds(TDateTime time) {
  int64_t seconds = std::chrono::floor<std::chrono::seconds>(time).time_since_epoch().count();
  return std::max<int64_t>(seconds, 0);
}

TarHeader MakeTarHeader(const TTarDirRec& DirRec) {
  RefuseUnstorable(DirRec);
  TarHeader header{};
  PutText(header.name, DirRec.Name);
  OctalN(ModeValue(DirRec.FileType, DirRec.Mode, DirRec.Permissions), header.mode);
  OctalN(static_cast<uint32_t>(DirRec.UID), header.uid);
  OctalN(static_cast<uint32_t>(DirRec.GID), header.gid);
  Octal64(DirRec.Size, header.size);
  Octal64(TarSeconds(DirRec.DateTime), header.mtime);
  header.typeflag = TypeCharacter(DirRec.FileType);
  PutText(header.linkname, DirRec.LinkName);
  PutMagic(header.magic, DirRec.Magic);
  PutText(header.uname, DirRec.UserName);
  PutText(header.gname, DirRec.GroupName);
  OctalN(static_cast<uint32_t>(DirRec.MajorDevNo), header.devmajor);
  OctalN(static_cast<uint32_t>(DirRec.MinorDevNo), header.devminor);
  // This must stay last, because the sum covers every field written above it.
  OctalN(HeaderChecksum(header), header.chksum);
  return header;
}

void WriteTarHeader(Stream& target, const TTarDirRec& DirRec) {
  TarHeader header = MakeTarHeader(DirRec);
  target.WriteBuffer(&header, sizeof header);
}

bool IsPosixUstar(const TarHeader& header) {
  // All 8 bytes are compared, so the writer's own "ustar  " headers are read without a prefix.
  return std::string_view(header.magic, sizeof header.magic) == std::string_view("ustar\0" "00", 8);
}

TTarDirRec ReadTarHeader(const TarHeader& header) {
  TTarDirRec DirRec;
  DirRec.Name = PathOf(header);
  uint32_t mode = ExtractNumber(header.mode);
  DirRec.Permissions = PermissionsOfModeValue(mode);
  DirRec.Mode = ModesOfModeValue(mode);
  DirRec.UID = static_cast<int32_t>(ExtractNumber(header.uid));
  DirRec.GID = static_cast<int32_t>(ExtractNumber(header.gid));
  DirRec.Size = ExtractNumber64(header.size);
  // All 11 digits of mtime, so that times past 2106 read back as written;
  // a base-256 time beyond what milliseconds hold is taken as their last.
  constexpr int64_t kLastSecond = INT64_MAX / 1000;
  int64_t seconds = std::clamp(ExtractNumber64(header.mtime), -kLastSecond, kLastSecond);
  DirRec.DateTime = TDateTime{} + std::chrono::seconds{seconds};
  // Only the low 16 bits of the stored and the computed sums are compared, over bytes 0 to 344.
  DirRec.ChecksumOK = (ExtractNumber(header.chksum) & 0xFFFF) == (HeaderChecksum(header) & 0xFFFF);
  DirRec.FileType = FileTypeOfCharacter(header.typeflag);
  DirRec.LinkName = ExtractText(header.linkname);
  // Both "ustar  " and "ustar", NUL, "00" read as "ustar". Writing that back through PutMagic
  // gives the GNU signature.
  DirRec.Magic = std::string(TrimControls(TextOf(header.magic)));
  DirRec.UserName = ExtractText(header.uname);
  DirRec.GroupName = ExtractText(header.gname);
  DirRec.MajorDevNo = static_cast<int32_t>(ExtractNumber(header.devmajor));
  DirRec.MinorDevNo = static_cast<int32_t>(ExtractNumber(header.devminor));
  return DirRec;
}

}  // namespace kombiva
