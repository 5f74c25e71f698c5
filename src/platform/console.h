#pragma once

namespace kombiva::platform {

bool StderrIsTerminal();

// Calls `onInterrupt` (from a signal handler: it may only set a flag) when
// the user presses Ctrl-C; a second Ctrl-C ends the program at once.
void InstallInterruptHandler(void (*onInterrupt)());

}  // namespace kombiva::platform
