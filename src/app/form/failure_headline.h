#pragma once

#include <exception>
#include <string>

#include "base/error.h"

namespace kombiva {

// The German first line of an error box: what failed, in the user's words,
// chosen by the failure's kind and naming the file or folder it concerns.
// A file is named by its bare name (the system's text in the box's details
// gives its path); a folder by its path, which is what the user acts on.
// In a box a long path breaks only after its separators (PathInBox).
enum class HeadlineFor { StatusLine, Box };
std::string FailureHeadline(FailureKind kind, const FailureSubject& subject, HeadlineFor where = HeadlineFor::Box);
// The same for any failure; one that is no Error concerns nothing known.
std::string FailureHeadline(const std::exception& failure, HeadlineFor where = HeadlineFor::Box);

// A path as a box shows it: its lines broken after separators, never
// within a name, each at most kBoxPathCharacters long where the names
// allow, so that the box breaks it nowhere else.
inline constexpr size_t kBoxPathCharacters = 40;
std::string PathInBox(const std::string& path);

}  // namespace kombiva
