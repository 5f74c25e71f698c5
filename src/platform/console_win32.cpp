#include "platform/console.h"
#include "platform/utf16_win32.h"  // windows.h, which shellapi.h needs first

#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <memory>

namespace kombiva::platform {
namespace {

std::atomic<void (*)()> interruptCallback = nullptr;
std::atomic<bool> interrupted = false;

// Runs on a thread of its own that the system starts for the key press.
BOOL WINAPI HandleControlKey(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The second press goes on to the system's handler, which ends the program.
  if (interrupted.exchange(true)) return FALSE;
  if (auto callback = interruptCallback.load()) callback();
  return TRUE;
}

struct LocalFreer {
  void operator()(wchar_t** arguments) const { ::LocalFree(arguments); }
};

}  // namespace

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  std::unique_ptr<wchar_t*, LocalFreer> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!wide) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(ToUtf8(wide.get()[i]));
  return arguments;
}

bool StderrIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

void PrintUtf8ToConsole() { SetConsoleOutputCP(CP_UTF8); }

void InstallInterruptHandler(void (*onInterrupt)()) {
  interruptCallback = onInterrupt;
  ::SetConsoleCtrlHandler(HandleControlKey, TRUE);
}

}  // namespace kombiva::platform
