#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace kombiva::test {

// The command that starts the kombiva-cli under test: KOMBIVA_CLI if set
// (for example the wine wrapper and kombiva-cli.exe), otherwise the Linux
// program beside this test.
std::string CliCommand();
// Whether the program under test is another build than the Linux one
// beside this test.
bool CliIsAnotherBuild();
// The Linux kombiva-cli beside this test.
std::string LinuxCli();
// The program under test when it is a program of this system that a test
// may start and signal itself: the Linux build beside this test, or
// KOMBIVA_CLI when that names a program file (not a command such as the
// wine wrapper); empty otherwise.
std::string NativeCli();

// Runs the program under test with arguments already quoted for the shell,
// its stdout redirected as `redirection` says ("> file"), if at all; what
// it printed otherwise comes back. Windows ends printed lines with CR LF;
// they come back as LF. `before` goes in front of it in the same shell:
// commands ("umask 0222; "), or a program that starts it ("timeout 60 ").
CommandResult RunCli(const std::string& arguments, const std::string& redirection = "",
                     const std::string& before = "");

// Merges the inputs quietly with the given command; what it printed.
std::string MergeWith(const std::string& command, const std::vector<std::string>& inputs,
                      const std::string& total);

}  // namespace kombiva::test
