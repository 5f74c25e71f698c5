/*
 * Splits an archive entry's name into folder parts and flags the names that would leave the target
 * folder, that Windows refuses, or that name no file. PathOf walks the name once and checks each
 * part with RefusedByWindows, which tests the last character, forbidden bytes and device names.
 */
#include "archive/entry_path.h"

#include <algorithm>
#include <array>

namespace kombiva {
namespace {

constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};
// "0" to "9", and the superscript digits 1, 2 and 3 in UTF-8.
constexpr std::array<std::string_view, 13> kDeviceNumbers = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                             "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Windows looks at the name before its first dot, without trailing blanks.
bool IsDeviceName(std::string_view part) {
  // Part "com1 .txt" gives base "com1 ", trimmed to "COM1", whose number "1" is listed; "COM10"
  // leaves "10" and "COMPUTER" leaves "PUTER", neither listed.
  std::string_view base = part.substr(0, part.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper = UpperAscii(base);
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
  for (std::string_view device : kNumberedDevices) {
    if (!upper.starts_with(device)) continue;
    std::string_view number = std::string_view(upper).substr(device.size());
    if (std::find(kDeviceNumbers.begin(), kDeviceNumbers.end(), number) != kDeviceNumbers.end()) return true;
  }
  return false;
}

bool IsForbiddenCharacter(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte >= 0x01 && byte <= 0x1F) || std::string_view("<>:\"|?*").find(c) != std::string_view::npos;
}

}  // namespace

// "/" only goes between parts: {"a","b"} gives "a/b", and no parts give "".
std::string EntryPath::Joined() const {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
  return joined;
}

bool RefusedByWindows(std::string_view part) {
  if (part.empty()) return false;
  if (part.back() == '.' || part.back() == ' ') return true;
  return std::any_of(part.begin(), part.end(), IsForbiddenCharacter) || IsDeviceName(part);
}

EntryPath PathOf(const std::string& name) {
  EntryPath path;
  size_t start = 0;
  // Running to i == size closes the last part at the end of the name; "a//b\\c" yields "a", "b",
  // "c", with the empty part between the slashes dropped.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    std::string_view part = std::string_view(name).substr(start, i - start);
    // ".." is only flagged, never applied, so "a/../b" still has the parts a and b and joins to
    // "a/b".
    if (part == "..") path.leavesTarget = true;
    if (!part.empty() && part != "." && part != "..") {
      path.refusedByWindows = path.refusedByWindows || RefusedByWindows(part);
      path.parts.emplace_back(part);
    }
    start = i + 1;
  }
  // When there is no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole name
  // is compared with "."; "." and "a/." both count as folders only.
  path.foldersOnly = name.empty() || IsSeparator(name.back()) || path.parts.empty() ||
                     std::string_view(name).substr(name.find_last_of("/\\") + 1) == ".";
  return path;
}

}  // namespace kombiva
