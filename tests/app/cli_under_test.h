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

// Runs the program under test with arguments already quoted for the shell,
// its stdout redirected as `redirection` says ("> file"), if at all; what
// it printed otherwise comes back. Windows ends printed lines with CR LF;
// they come back as LF.
CommandResult RunCli(const std::string& arguments, const std::string& redirection = "");

// Merges the inputs quietly with the given command; what it printed.
std::string MergeWith(const std::string& command, const std::vector<std::string>& inputs,
                      const std::string& total);

}  // namespace kombiva::test
