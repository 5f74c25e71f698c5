/*
 * Console services for POSIX systems: arguments are taken from argv as they are, and SIGINT or
 * SIGTERM runs the registered callback.
 */
#include <unistd.h>

#include <csignal>

#include "platform/console.h"

namespace kombiva::platform {
namespace {

void (*interruptCallback)() = nullptr;

extern "C" void HandleInterrupt(int) {
  if (interruptCallback) interruptCallback();
}

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void PrintUtf8ToConsole() {}  // terminals here take UTF-8 as it comes

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void InstallInterruptHandler(void (*onInterrupt)()) {
  interruptCallback = onInterrupt;
  struct sigaction action {};
  action.sa_handler = HandleInterrupt;
  // SA_RESETHAND restores the default action after the first signal, so a second Ctrl-C ends the
  // program; SA_RESTART resumes interrupted system calls.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace kombiva::platform
