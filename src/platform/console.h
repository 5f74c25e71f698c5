#pragma once

#include <string>
#include <vector>

namespace kombiva::platform {

// The program's arguments behind its own name, in UTF-8. Windows hands
// `argv` over in the ANSI code page, where a name with umlauts would not be
// found again; the wide command line keeps every character.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

bool StderrIsTerminal();

// Lets the console show the UTF-8 text the program prints (status texts
// with umlauts); Windows consoles otherwise expect their own code page.
void PrintUtf8ToConsole();

// Calls `onInterrupt` (from a signal handler: it may only set a flag) when
// the user presses Ctrl-C; a second Ctrl-C ends the program at once.
void InstallInterruptHandler(void (*onInterrupt)());

}  // namespace kombiva::platform
