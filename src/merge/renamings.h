#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace kombiva {

// Told of each name a renaming replaces, as it stood and as it is written.
using Renamed = std::function<void(std::string_view asFound, std::string_view written)>;

// Corrects the register's misspelt and fused column names wherever they
// stand in the line, in any letter case; `renamed`, when given, is told of
// each.
void ApplyRenamings(std::string& line, const Renamed& renamed = nullptr);

// The renamings of a line that comes in pieces, as a line too long to hold
// does: the pieces of the output put together are what ApplyRenamings
// makes of the whole line. What may begin a name is kept back until the
// next piece shows it, a few bytes at most.
class RenamingsInPieces {
 public:
  explicit RenamingsInPieces(const Renamed* renamed = nullptr) : renamed_(renamed) {}

  // `out` becomes the part of the line that is done.
  void Take(std::string_view piece, std::string& out);
  // The line's end: `out` becomes its rest.
  void Finish(std::string& out);

 private:
  const Renamed* renamed_;
  std::array<std::string, 4> kept_;  // one per renaming
};

// Replaces every occurrence of `pattern` (upper case ASCII), found from left
// to right without overlaps and matched without regard to letter case, by
// `replacement` as written.
void ReplaceAllIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement);

}  // namespace kombiva
