#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kombiva {

// Where a path or file name stands in a text: bytes [begin, begin + size).
struct TextSpan {
  size_t begin = 0;
  size_t size = 0;
};

// The status text as the status line shows it, line by line: broken at
// blanks, within `name` (a path or file name in it) only after a separator,
// into at most `maxLines` lines no wider than `maxWidth`. Where it needs
// more, `name` is shortened before anything else: first its folders lose
// their end, then its file name the end of its stem, each replaced by "…"
// ("Datei /home/an…/Gesamt.tar erfolgreich erstellt."), so that the rest of
// the text stays whole. `width` measures a line as the status line draws it.
std::vector<std::string> StatusLines(const std::string& text, TextSpan name, int maxWidth, int maxLines,
                                     const std::function<int(const std::string&)>& width);

}  // namespace kombiva
