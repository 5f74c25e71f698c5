/*
 * Builds and reads TAR fixtures on POSIX by running GNU tar through the shell. WriteExport writes
 * the entries into a temporary staging folder and archives them from there under their relative
 * names. TarNames lists an existing archive and TarEntry extracts one entry from it. Each of the
 * three throws runtime_error when tar exits with a nonzero status.
 */
#include "export_builder.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/test_support.h"

namespace kombiva::test {

void WriteExport(const std::string& path, const ExportEntries& entries, bool plain) {
  ScratchFolder staging;
  std::string names;
  for (const auto& [name, bytes] : entries) {
    // Entry names may contain folders, so the parent folders are created before the file is
    // written.
    std::filesystem::create_directories(std::filesystem::path(staging / name).parent_path());
    WriteFile(staging / name, bytes);
    names += " " + ShellQuote(name);
  }
  // -C makes the stored names relative to the staging folder. "--" ends the options, so a name
  // that starts with "-" is still read as a file.
  auto result = RunCommand("tar --format=gnu -C " + ShellQuote(staging.path()) + (plain ? " -cf " : " -czf ") +
                           ShellQuote(path) + " --" + names);
  if (result.exitCode != 0) throw std::runtime_error("tar failed: " + result.output);
}

std::vector<std::string> TarNames(const std::string& tarPath) {
  auto result = RunCommand("tar -tf " + ShellQuote(tarPath));
  if (result.exitCode != 0) throw std::runtime_error("tar -t failed: " + result.output);
  std::vector<std::string> names;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

std::string TarEntry(const std::string& tarPath, const std::string& name) {
  auto result = RunCommand("tar -xOf " + ShellQuote(tarPath) + " " + ShellQuote(name));
  if (result.exitCode != 0) throw std::runtime_error("tar -x failed for " + name);
  return result.output;
}

}  // namespace kombiva::test
