/*
 * Finds and starts the kombiva-cli under test: the command in KOMBIVA_CLI when that is set and not
 * empty, otherwise the Linux build in the build's bin folder. RunCli and MergeWith pass their
 * command lines to RunCommand, so callers must quote their arguments for the shell.
 */
#include "cli_under_test.h"

#include <cstdlib>

#include "platform/file_system.h"

namespace kombiva::test {

std::string LinuxCli() { return BuildBinFolder() + "kombiva-cli"; }

std::string CliCommand() {
  const char* command = std::getenv("KOMBIVA_CLI");
  return command && *command ? command : ShellQuote(LinuxCli());
}

// Compares the quoted forms, so a KOMBIVA_CLI exactly equal to the quoted Linux path counts as the
// same build.
bool CliIsAnotherBuild() { return CliCommand() != ShellQuote(LinuxCli()); }

std::string NativeCli() {
  const char* command = std::getenv("KOMBIVA_CLI");
  if (!command || !*command) return LinuxCli();
  std::string path = command;
  // A value containing a space is taken as a command with arguments, not as a program file, and
  // gives an empty result.
  return path.find(' ') == std::string::npos && platform::FileExists(path) ? path : "";
}

CommandResult RunCli(const std::string& arguments, const std::string& redirection, const std::string& before) {
  CommandResult result = RunCommand("{ " + before + CliCommand() + " " + arguments + " " + redirection + "; }");
  std::string& output = result.output;
  // Erases the CR of each CR LF and searches on from `at`, which now holds the LF; for example
  // "a\r\nb\r\n" becomes "a\nb\n".
  for (size_t at = output.find("\r\n"); at != std::string::npos; at = output.find("\r\n", at)) output.erase(at, 1);
  return result;
}

std::string MergeWith(const std::string& command, const std::vector<std::string>& inputs,
                      const std::string& total) {
  std::string line = command + " -q -o " + ShellQuote(total);
  for (const auto& input : inputs) line += " " + ShellQuote(input);
  return RunCommand(line).output;
}

}  // namespace kombiva::test
