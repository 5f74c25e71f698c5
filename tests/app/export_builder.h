#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kombiva::test {

// Entries of an export: a name (may hold folders) and the file's bytes.
using ExportEntries = std::vector<std::pair<std::string, std::string>>;

// Writes the entries, in their order, as a TAR file made by GNU tar,
// gzip-compressed unless `plain`.
void WriteExport(const std::string& path, const ExportEntries& entries, bool plain = false);

// The entries of a TAR file in their order, read by GNU tar.
std::vector<std::string> TarNames(const std::string& tarPath);
// One entry's bytes, read by GNU tar.
std::string TarEntry(const std::string& tarPath, const std::string& name);

}  // namespace kombiva::test
