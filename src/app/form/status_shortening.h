#pragma once

#include <functional>
#include <string>

namespace kombiva {

// A status text no wider than `maxWidth`, as far as it can be: a path in it
// loses the end of its folders, replaced by "…", so that the file name and
// the rest of the text stay whole ("Datei /home/an…/Gesamt.tar erfolgreich
// erstellt."). A text that fits, or has no folder to shorten, is returned
// unchanged. `width` measures a text as the status line draws it.
std::string ShortenedStatus(const std::string& text, int maxWidth,
                            const std::function<int(const std::string&)>& width);

}  // namespace kombiva
