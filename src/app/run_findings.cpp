#include "app/run_findings.h"

#include <algorithm>
#include <map>

#include "merge/export_files.h"
#include "platform/file.h"

namespace kombiva {
namespace {

using check::RuleId;
using check::Severity;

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

InputEntryNotes::InputEntryNotes(std::string input, check::Findings& findings)
    : input_(std::move(input)), findings_(findings) {}

void InputEntryNotes::EntryDone(const UnpackedEntry& entry) {
  const std::string& name = entry.record.Name;
  switch (entry.outcome) {
    case EntryOutcome::SkippedParent:
      findings_.Add({RuleId::EntrySkipped, input_, 0, 0, name + " übersprungen"});
      break;
    case EntryOutcome::SkippedWindowsName:
      findings_.Add({RuleId::EntrySkipped, input_, 0, 0, name + " übersprungen: unter Windows unzulässiger Name"});
      break;
    case EntryOutcome::Written: NoteWritten(entry); break;
    case EntryOutcome::FoldersOnly: break;
  }
}

void InputEntryNotes::NoteWritten(const UnpackedEntry& entry) {
  const std::string& name = entry.record.Name;
  switch (entry.record.FileType) {
    case TFileType::ftLink:
    case TFileType::ftSymbolicLink:
    case TFileType::ftCharacter:
    case TFileType::ftBlock:
    case TFileType::ftDirectory:  // a folder entry whose name lacks its separator
    case TFileType::ftFifo:
      findings_.Add({RuleId::EntryConverted, input_, 0, 0, name + " als leere Datei übernommen"});
      break;
    default: break;
  }
  bool inFolder = entry.path.find('/') != std::string::npos;
  std::string bareName = entry.path.substr(entry.path.find_last_of('/') + 1);
  auto [earlier, isNew] = written_.try_emplace(platform::UpperCaseName(entry.path), name);
  if (!isNew) {
    auto severity = !inFolder && IsExportFile(bareName) ? Severity::Warning : Severity::Note;
    findings_.Add({RuleId::EntryReplaced, input_, 0, 0,
                   name + " ersetzt den früheren Eintrag " + earlier->second + " gleichen Namens", severity});
    earlier->second = name;
  } else if (inFolder && IsExportFile(bareName)) {
    findings_.Add({RuleId::FileLeftOut, input_, 0, 0,
                   entry.path + " ausgelassen: liegt in einem Ordner; seine Datensätze fehlen in der Gesamtdatei",
                   Severity::Warning});
  }
}

void InputEntryNotes::ArchiveEnded(ArchiveEnd end, BehindEnd behind) {
  if (end == ArchiveEnd::EndOfData) {
    findings_.Add({RuleId::InputUnterminated, input_, 0, 0,
                   "Die TAR-Daten enden ohne Endemarke; die Datei ist vielleicht unvollständig"});
  }
  if (behind == BehindEnd::Headers) {
    findings_.Add({RuleId::DataAfterEnd, input_, 0, 0,
                   "Hinter der Endemarke stehen weitere TAR-Einträge; sie fehlen in der Gesamtdatei", Severity::Warning});
  } else if (behind == BehindEnd::Data) {
    findings_.Add({RuleId::DataAfterEnd, input_, 0, 0, "Hinter der Endemarke stehen weitere Daten; sie wurden nicht übernommen"});
  }
}

void NoteIgnoredRest(const std::string& input, const std::string& fileName, int64_t bytes,
                     check::Findings& findings) {
  findings.Add({RuleId::CtrlZRest, input, 0, 0,
                fileName + ": " + std::to_string(bytes) + " Bytes ab dem Strg-Z nicht übernommen"});
}

}  // namespace kombiva
