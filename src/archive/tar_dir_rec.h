#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace kombiva {

// A date-time in UTC with milliseconds: milliseconds since 1970-01-01
// 00:00:00 UTC on the system clock (leap seconds not counted).
using TDateTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The date-time of a record that holds none, 1899-12-30 00:00:00 (day 0 of
// the classic desktop date-time). It lies before 1970, so it gives mtime 0.
inline constexpr TDateTime kZeroDateTime{
    std::chrono::sys_days{std::chrono::year{1899} / 12 / 30}};

// Kinds of entries, in this order; the header spells each as one character.
enum class TFileType : uint8_t {
  ftNormal,
  ftLink,
  ftSymbolicLink,
  ftCharacter,
  ftBlock,
  ftDirectory,
  ftFifo,
  ftContiguous,
  ftDumpDir,
  ftMultiVolume,
  ftVolumeHeader,
};

enum class TTarPermission : uint8_t {
  tpReadByOwner,
  tpWriteByOwner,
  tpExecuteByOwner,
  tpReadByGroup,
  tpWriteByGroup,
  tpExecuteByGroup,
  tpReadByOther,
  tpWriteByOther,
  tpExecuteByOther,
};

enum class TTarMode : uint8_t { tmSetUid, tmSetGid, tmSaveText };

// A set of the members of a small enumeration.
template <typename Enum>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<Enum> members) {
    for (Enum member : members) Include(member);
  }
  constexpr void Include(Enum member) { bits_ |= Bit(member); }
  constexpr bool Contains(Enum member) const { return (bits_ & Bit(member)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(const EnumSet&, const EnumSet&) = default;

 private:
  static constexpr uint32_t Bit(Enum member) { return 1u << static_cast<unsigned>(member); }
  uint32_t bits_ = 0;
};

using TTarPermissions = EnumSet<TTarPermission>;
using TTarModes = EnumSet<TTarMode>;

inline constexpr TTarPermissions kAllPermissions{
    TTarPermission::tpReadByOwner, TTarPermission::tpWriteByOwner, TTarPermission::tpExecuteByOwner,
    TTarPermission::tpReadByGroup, TTarPermission::tpWriteByGroup, TTarPermission::tpExecuteByGroup,
    TTarPermission::tpReadByOther, TTarPermission::tpWriteByOther, TTarPermission::tpExecuteByOther};

// One entry of an archive, as the reader finds it and the writer stores it.
struct TTarDirRec {
  std::string Name;  // folders separated by "/"
  int64_t Size = 0;  // data bytes
  TDateTime DateTime = kZeroDateTime;  // last modification, UTC
  TTarPermissions Permissions;
  TFileType FileType = TFileType::ftNormal;
  std::string LinkName;
  int32_t UID = 0;
  int32_t GID = 0;
  std::string UserName;
  std::string GroupName;
  bool ChecksumOK = false;  // reader: the stored checksum matched
  TTarModes Mode;
  std::string Magic;
  int32_t MajorDevNo = 0;
  int32_t MinorDevNo = 0;
  int64_t FilePos = 0;  // reader: stream position of the header block
};

// Texts empty, numbers 0, the zero date-time, no permissions or modes.
void ClearDirRec(TTarDirRec& DirRec);

// The mode number of the header: type bits, mode bits and permission bits.
uint32_t ModeValue(TFileType type, TTarModes modes, TTarPermissions permissions);
TTarPermissions PermissionsOfModeValue(uint32_t value);
TTarModes ModesOfModeValue(uint32_t value);

char TypeCharacter(TFileType type);
// Characters that name no type count as a normal file.
TFileType FileTypeOfCharacter(char character);
// Whether `Size` bytes of data follow a header of this type.
bool HasData(TFileType type);

}  // namespace kombiva
