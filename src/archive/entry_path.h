#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kombiva {

// Where an entry's name leads below the target folder. "/" and "\" both
// separate folders, repeated separators count as one.
struct EntryPath {
  std::vector<std::string> parts;  // without empty and "." parts
  bool leavesTarget = false;       // a part is ".."
  bool refusedByWindows = false;   // a part no Windows folder can hold (see below)
  bool foldersOnly = false;        // the name ends in a separator, or names no file

  // The parts joined by "/": the same for every spelling of one path.
  std::string Joined() const;
};

EntryPath PathOf(const std::string& name);

// Whether Windows refuses the name as a part of a path, or gives it
// another meaning: a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$,
// COM0 to COM9 and LPT0 to LPT9, also with the superscript digits 1 to 3,
// in any letter case and with any extension), a name that ends in a dot or
// a blank, and one that holds one of <>:"|?* or a byte 0x01 to 0x1F.
bool RefusedByWindows(std::string_view part);

}  // namespace kombiva
