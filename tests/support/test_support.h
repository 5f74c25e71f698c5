#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kombiva::test {

// A new empty folder for one test, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Ends in a separator.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Paths are UTF-8 on every system.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Sets the read-only mark (Windows) or takes away every write permission.
void MakeReadOnly(const std::string& path);
void SetLastWriteTime(const std::string& path, int64_t seconds, int nanoseconds = 0);

struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
// Runs a shell command and collects what it prints.
CommandResult RunCommand(const std::string& command);
// Whether a POSIX shell finds the tool; never on Windows, where the tests'
// tools (tar, gzip, python3) are not there.
bool HaveCommand(const std::string& name);
// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

// The folder of the running test executable, where the programs and the data
// files of the build lie; ends in a separator.
std::string BuildBinFolder();
// The project's source folder, ending in a separator.
std::string SourceFolder();
// The export generator of the neighbouring shared folder, if it is there.
std::optional<std::string> GenExports();

// While it lives, files of this process can't grow beyond `bytes`: the
// system refuses the write as on a full disk. Windows has no such limit:
// tests that need it skip there (KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  long long previousSoft_ = 0;
};

bool RunningAsRoot();
// Whether files marked read-only refuse to be written. Not under wine as
// root: wine keeps the mark as POSIX permissions, which root passes.
bool ReadOnlyFilesAreRefused();

// The system's text for a failure: strerror's on POSIX, the message of the
// Windows error code on Windows.
std::string OsText(const char* posixText, int windowsCode);

}  // namespace kombiva::test

#ifdef _WIN32
#define KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT() \
  GTEST_SKIP() << "Windows has no per-process file size limit to stand in for a full disk"
#else
#define KOMBIVA_SKIP_WITHOUT_FILE_SIZE_LIMIT() static_cast<void>(0)
#endif
#define KOMBIVA_SKIP_UNLESS_READ_ONLY_REFUSED()                                              \
  if (!::kombiva::test::ReadOnlyFilesAreRefused())                                          \
  GTEST_SKIP() << "read-only files can be written here (wine as root keeps the mark as POSIX " \
                  "permissions, which root passes)"
