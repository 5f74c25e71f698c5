#pragma once

// What the Windows sources of this folder share.

#include "platform/file.h"
#include "platform/utf16_win32.h"

namespace kombiva::platform {

// What the system tells of an open file.
PathFacts FactsOfInformation(const BY_HANDLE_FILE_INFORMATION& info);

}  // namespace kombiva::platform
