#pragma once

#include <exception>
#include <string>

#include "base/error.h"

namespace kombiva {

// The German first line of an error box: what failed, in the user's words,
// chosen by the failure's kind and naming the file or folder it concerns.
// A file is named by its bare name (the system's text below the headline
// gives its path); a folder by its path, which is what the user acts on.
std::string FailureHeadline(FailureKind kind, const FailureSubject& subject);
// The same for any failure; one that is no Error concerns nothing known.
std::string FailureHeadline(const std::exception& failure);

}  // namespace kombiva
