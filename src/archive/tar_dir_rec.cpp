/*
 * Converts between an entry's type, mode and permission enums and the header's numeric mode and
 * type character. Each conversion uses a table indexed by enum declaration order. ModeValue ORs
 * together type bits, mode bits and permission bits. The two inverse functions test each table bit
 * and ignore the type bits. HasData tells which types are followed by data bytes.
 */
#include "archive/tar_dir_rec.h"

#include <array>

namespace kombiva {
namespace {

// Bit of each permission in the mode number, in the order of TTarPermission.
constexpr std::array<uint32_t, 9> kPermissionBits = {0400, 0200, 0100, 040, 020, 010, 04, 02, 01};
// Bit of each mode, in the order of TTarMode.
constexpr std::array<uint32_t, 3> kModeBits = {04000, 02000, 01000};
// Type character of each TFileType, in declaration order.
constexpr std::array<char, 11> kTypeCharacters = {'0', '1', '2', '3', '4', '5', '6', '7', 'D', 'M', 'V'};

// Only normal files and hard links get 0100000. Types not listed, such as devices and fifos, get
// no type bits.
uint32_t TypeBits(TFileType type) {
  switch (type) {
    case TFileType::ftNormal:
    case TFileType::ftLink: return 0100000;
    case TFileType::ftSymbolicLink: return 0120000;
    case TFileType::ftDirectory: return 040000;
    default: return 0;
  }
}

}  // namespace

void ClearDirRec(TTarDirRec& DirRec) { DirRec = TTarDirRec{}; }

// Example: ftNormal with tmSetUid and owner read and write gives 0100000 | 04000 | 0400 | 0200 =
// 0104600.
uint32_t ModeValue(TFileType type, TTarModes modes, TTarPermissions permissions) {
  uint32_t value = TypeBits(type);
  for (size_t i = 0; i < kModeBits.size(); ++i) {
    if (modes.Contains(static_cast<TTarMode>(i))) value |= kModeBits[i];
  }
  for (size_t i = 0; i < kPermissionBits.size(); ++i) {
    if (permissions.Contains(static_cast<TTarPermission>(i))) value |= kPermissionBits[i];
  }
  return value;
}

// Bits above the nine permission bits are ignored, so a full mode such as 0100644 gives owner read
// and write, group read and other read.
TTarPermissions PermissionsOfModeValue(uint32_t value) {
  TTarPermissions permissions;
  for (size_t i = 0; i < kPermissionBits.size(); ++i) {
    if (value & kPermissionBits[i]) permissions.Include(static_cast<TTarPermission>(i));
  }
  return permissions;
}

TTarModes ModesOfModeValue(uint32_t value) {
  TTarModes modes;
  for (size_t i = 0; i < kModeBits.size(); ++i) {
    if (value & kModeBits[i]) modes.Include(static_cast<TTarMode>(i));
  }
  return modes;
}

// The table is indexed by declaration order: ftDirectory, member 5, gives '5'; ftDumpDir gives
// 'D'.
char TypeCharacter(TFileType type) { return kTypeCharacters[static_cast<size_t>(type)]; }

// This is a linear search over the same table, so 'D' gives back ftDumpDir.
TFileType FileTypeOfCharacter(char character) {
  for (size_t i = 0; i < kTypeCharacters.size(); ++i) {
    if (kTypeCharacters[i] == character) return static_cast<TFileType>(i);
  }
  return TFileType::ftNormal;
}

// Every type not listed here counts as having data, including ftNormal, ftCharacter and ftBlock.
bool HasData(TFileType type) {
  switch (type) {
    case TFileType::ftLink:
    case TFileType::ftSymbolicLink:
    case TFileType::ftDirectory:
    case TFileType::ftFifo:
    case TFileType::ftVolumeHeader: return false;
    default: return true;
  }
}

}  // namespace kombiva
