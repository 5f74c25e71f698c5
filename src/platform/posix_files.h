#pragma once

// What the POSIX sources of this folder share.

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/file.h"

namespace kombiva::platform {

// What a stat tells of a file.
PathFacts FactsOfStat(const struct stat& info);

// Kombiva's own files and folders stay usable to it whatever the umask
// says: under 0222 every file it made would be read-only, which it refuses
// to write, as Windows does, and every folder closed to new files.

// The process's umask, read once without changing it.
mode_t ProcessUmask();
// Gives the owner the access `owner` (S_IRUSR | S_IWUSR, say) that the
// umask took from what was just created; nothing to do under a usual umask.
void KeepOwnerAccess(int fd, mode_t owner);
void KeepOwnerAccess(const char* path, mode_t owner);

}  // namespace kombiva::platform
