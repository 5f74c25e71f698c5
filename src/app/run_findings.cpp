#include "app/run_findings.h"

#include <algorithm>
#include <map>

#include "merge/export_files.h"
#include "platform/file.h"

namespace kombiva {
namespace {

using check::RuleId;

constexpr size_t kComparePiece = 65536;

bool IsTarName(const std::string& name) {
  return name.size() > 4 && platform::UpperCaseName(name.substr(name.size() - 4)) == ".TAR";
}

bool IsExportFile(const std::string& name) {
  return std::any_of(kExportFiles.begin(), kExportFiles.end(),
                     [&](const ExportFile& file) { return platform::SameName(name, file.name); });
}

bool IsReplacedDataFile(const std::string& name) {
  return platform::SameName(name, "index.xml") || platform::SameName(name, "gdpdu-01-09-2004.dtd");
}

bool SameContent(const std::string& a, const std::string& b) {
  try {
    platform::File first(a, platform::File::Mode::Read);
    platform::File second(b, platform::File::Mode::Read);
    std::string pieceA(kComparePiece, '\0'), pieceB(kComparePiece, '\0');
    while (true) {
      size_t n = first.Read(pieceA.data(), kComparePiece);
      if (second.Read(pieceB.data(), kComparePiece) != n || pieceA.compare(0, n, pieceB, 0, n) != 0) return false;
      if (n == 0) return true;
    }
  } catch (const platform::OsError&) {
    return false;
  }
}

}  // namespace

std::optional<std::string> FirstTarFile(const std::vector<platform::FolderEntry>& unpacked) {
  std::optional<std::string> first;
  for (const auto& entry : unpacked) {
    if (entry.isFolder || !IsTarName(entry.name)) continue;
    if (!first || platform::UpperCaseName(entry.name) < platform::UpperCaseName(*first)) first = entry.name;
  }
  return first;
}

// Only inputs of equal size are compared, so most runs read nothing twice.
void NoteRepeatedInputs(const std::vector<std::string>& inputs, const std::vector<int64_t>& sizes,
                        check::Findings& findings) {
  std::map<int64_t, std::vector<size_t>> bySize;
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (sizes[i] >= 0) bySize[sizes[i]].push_back(i);
  }
  std::vector<bool> repeated(inputs.size(), false);
  for (const auto& [size, group] : bySize) {
    for (size_t k = 1; k < group.size(); ++k) {
      for (size_t j = 0; j < k; ++j) {
        if (repeated[group[j]] || !SameContent(inputs[group[j]], inputs[group[k]])) continue;
        repeated[group[k]] = true;
        findings.Add({RuleId::InputTwice, inputs[group[k]], 0, 0,
                      "Gleicher Inhalt wie " + inputs[group[j]] + "; seine Datensätze stehen doppelt in der Gesamtdatei"});
        break;
      }
    }
  }
}

void NoteUnpackedInput(const std::string& input, const std::vector<platform::FolderEntry>& unpacked,
                       check::Findings& findings) {
  if (unpacked.empty()) {
    findings.Add({RuleId::InputEmpty, input, 0, 0, "Die Eingabedatei enthält keine Dateien"});
    return;
  }
  std::optional<std::string> tarFile = FirstTarFile(unpacked);
  for (const auto& entry : unpacked) {
    if (entry.isFolder) {
      findings.Add({RuleId::FileLeftOut, input, 0, 0, "Ordner " + entry.name + " mit seinem Inhalt ausgelassen"});
    } else if (IsTarName(entry.name)) {
      if (entry.name != *tarFile) {
        findings.Add({RuleId::SeveralTarFiles, input, 0, 0,
                      "Mehrere TAR-Dateien: " + *tarFile + " übernommen, " + entry.name + " nicht"});
      }
    } else if (!IsExportFile(entry.name) && !IsReplacedDataFile(entry.name)) {
      findings.Add({RuleId::FileLeftOut, input, 0, 0, entry.name + " ausgelassen"});
    }
  }
}

void NoteUnpackedEntry(const std::string& input, const TTarDirRec& entry, EntryOutcome outcome,
                       check::Findings& findings) {
  if (outcome == EntryOutcome::SkippedParent) {
    findings.Add({RuleId::EntrySkipped, input, 0, 0, entry.Name + " übersprungen"});
    return;
  }
  switch (entry.FileType) {
    case TFileType::ftLink:
    case TFileType::ftSymbolicLink:
    case TFileType::ftCharacter:
    case TFileType::ftBlock:
    case TFileType::ftDirectory:  // a folder entry whose name lacks its separator
    case TFileType::ftFifo:
      if (outcome == EntryOutcome::Written) {
        findings.Add({RuleId::EntryConverted, input, 0, 0, entry.Name + " als leere Datei übernommen"});
      }
      break;
    default: break;
  }
}

void NoteArchiveEnd(const std::string& input, ArchiveEnd end, check::Findings& findings) {
  if (end == ArchiveEnd::EndOfData) {
    findings.Add({RuleId::InputUnterminated, input, 0, 0, "Die TAR-Daten enden ohne Endemarke; die Datei ist vielleicht unvollständig"});
  }
}

void NoteIgnoredRest(const std::string& input, const std::string& fileName, int64_t bytes,
                     check::Findings& findings) {
  findings.Add({RuleId::CtrlZRest, input, 0, 0,
                fileName + ": " + std::to_string(bytes) + " Bytes ab dem Strg-Z nicht übernommen"});
}

}  // namespace kombiva
