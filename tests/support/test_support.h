#pragma once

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

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
// Runs a shell command and collects what it prints.
CommandResult RunCommand(const std::string& command);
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
// system refuses the write as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  long long previousSoft_;
};

bool RunningAsRoot();

}  // namespace kombiva::test
