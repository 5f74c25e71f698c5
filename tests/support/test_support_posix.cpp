/*
 * POSIX versions of the shared test helpers. The file helpers throw std::runtime_error on failure.
 * RunCommand goes through popen with stderr merged in, and HaveCommand is built on it.
 * FileSizeLimit uses RLIMIT_FSIZE: its constructor saves the soft limit, and its destructor puts
 * that limit back.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "support/test_support.h"

namespace kombiva::test {

void MakeReadOnly(const std::string& path) {
  if (::chmod(path.c_str(), 0444) != 0) throw std::runtime_error("cannot make read-only: " + path);
}

void SetLastWriteTime(const std::string& path, int64_t seconds, int nanoseconds) {
  // Access time and modification time both get the same value.
  timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds}, {static_cast<time_t>(seconds), nanoseconds}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the time of " + path);
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // If popen fails, exitCode stays -1 and output stays empty.
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  // A command killed by a signal reports 128 plus the signal number, as shells do: SIGKILL (9)
  // gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

bool HaveCommand(const std::string& name) {
  return RunCommand("command -v " + ShellQuote(name) + " >/dev/null").exitCode == 0;
}

FileSizeLimit::FileSizeLimit(long long bytes) {
  std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
  rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previousSoft_ = static_cast<long long>(limit.rlim_cur);
  // Only the soft limit is lowered; the hard limit is kept, so the destructor can raise it back.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(previousSoft_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool RunningAsRoot() { return ::geteuid() == 0; }

// The platform layer refuses them itself, root or not.
bool ReadOnlyFilesAreRefused() { return true; }

std::string OsText(const char* posixText, int) { return posixText; }

}  // namespace kombiva::test
