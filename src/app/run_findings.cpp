/*
 * Turns what the run saw of its inputs into findings for the Prüfbericht. These cover inputs with
 * the same content, what an unpacked input holds beyond the export, what happened to each TAR
 * entry while unpacking, a rest behind Ctrl-Z, and the corrections the merge made. Each note goes
 * through check::FindingOf, and the check decides its weight. InputEntryNotes keeps one input's
 * written entries by upper-case path, so a later entry with the same path is noted as replacing
 * the earlier one.
 */
#include "app/run_findings.h"

#include <algorithm>
#include <map>

#include "check/verdict/corrections_made.h"
#include "check/verdict/input_facts.h"
#include "merge/export_files.h"
#include "platform/file.h"

namespace kombiva {
namespace {

using Fact = check::InputFact::Kind;

void Note(check::Findings& findings, check::InputFact fact) { findings.Add(check::FindingOf(fact)); }

// SameContent reads 64 KiB from each file per round.
constexpr size_t kComparePiece = 65536;

bool IsTarName(const std::string& name) {
  // Only the last four characters are compared upper-cased, so "x.tar" and "X.TAR" both count;
  // ".tar" alone doesn't, because it needs more than four characters.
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
      // Each round both files must give the same number of bytes and the same bytes; reaching the
      // end together (n == 0) means equal.
      if (second.Read(pieceB.data(), kComparePiece) != n || pieceA.compare(0, n, pieceB, 0, n) != 0) return false;
      if (n == 0) return true;
    }
  } catch (const platform::OsError&) {
    // A file that can't be opened or read is taken as not repeated.
    return false;
  }
}

}  // namespace

std::optional<std::string> FirstTarFile(const std::vector<platform::FolderEntry>& unpacked) {
  std::optional<std::string> first;
  for (const auto& entry : unpacked) {
    if (entry.isFolder || !IsTarName(entry.name)) continue;
    // Compared upper-cased, so "b.tar" comes before "C.TAR"; of names equal but for case, the one
    // listed first stays.
    if (!first || platform::UpperCaseName(entry.name) < platform::UpperCaseName(*first)) first = entry.name;
  }
  return first;
}

// Only inputs of equal size are compared, so most runs read nothing twice.
void NoteRepeatedInputs(const std::vector<std::string>& inputs, const std::vector<int64_t>& sizes,
                        check::Findings& findings) {
  // Inputs of unknown size (-1) join no group and are never compared.
  std::map<int64_t, std::vector<size_t>> bySize;
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (sizes[i] >= 0) bySize[sizes[i]].push_back(i);
  }
  std::vector<bool> repeated(inputs.size(), false);
  for (const auto& [size, group] : bySize) {
    for (size_t k = 1; k < group.size(); ++k) {
      for (size_t j = 0; j < k; ++j) {
        // Each input is compared with the earlier ones of its size, in input order, and is noted
        // once, against the first earlier match that isn't itself a repeat. With A, B and C all
        // alike, B is noted against A, and C is also noted against A, because B is skipped as a
        // repeat.
        if (repeated[group[j]] || !SameContent(inputs[group[j]], inputs[group[k]])) continue;
        repeated[group[k]] = true;
        Note(findings, {Fact::ChosenTwice, inputs[group[k]], {}, inputs[group[j]]});
        break;
      }
    }
  }
}

void NoteUnpackedInput(const std::string& input, const std::vector<platform::FolderEntry>& unpacked,
                       check::Findings& findings) {
  if (unpacked.empty()) {
    Note(findings, {Fact::Empty, input});
    return;
  }
  // The loop reads *tarFile only for a non-folder TAR name. FirstTarFile has then found at least
  // that one, so it holds a value.
  std::optional<std::string> tarFile = FirstTarFile(unpacked);
  for (const auto& entry : unpacked) {
    if (entry.isFolder) {
      Note(findings, {Fact::FolderLeftOut, input, entry.name});
    } else if (IsTarName(entry.name)) {
      if (entry.name != *tarFile) {
        Note(findings, {Fact::SeveralTarFiles, input, entry.name, *tarFile});
      }
    } else if (!IsExportFile(entry.name) && !IsReplacedDataFile(entry.name)) {
      Note(findings, {Fact::FileLeftOut, input, entry.name});
    }
  }
}

InputEntryNotes::InputEntryNotes(std::string input, check::Findings& findings)
    : input_(std::move(input)), findings_(findings) {}

void InputEntryNotes::EntryDone(const UnpackedEntry& entry) {
  const std::string& name = entry.record.Name;
  switch (entry.outcome) {
    case EntryOutcome::SkippedParent:
      Note(findings_, {Fact::ParentNameSkipped, input_, name});
      break;
    case EntryOutcome::SkippedWindowsName:
      Note(findings_, {Fact::WindowsNameSkipped, input_, name});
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
      Note(findings_, {Fact::EntryConverted, input_, name});
      break;
    default: break;
  }
  bool inFolder = entry.path.find('/') != std::string::npos;
  // For a path without '/', npos + 1 wraps to 0, so bareName is the whole path.
  std::string bareName = entry.path.substr(entry.path.find_last_of('/') + 1);
  // Keyed by the upper-cased path, so "Data/A.csv" and "DATA/a.csv" are one entry. The map then
  // keeps the later name, so a third entry with that path is noted against the second.
  auto [earlier, isNew] = written_.try_emplace(platform::UpperCaseName(entry.path), name);
  if (!isNew) {
    // Only a top-level export file counts as an export file replaced; a repeat inside a folder is
    // noted as an ordinary replaced entry.
    bool exportFile = !inFolder && IsExportFile(bareName);
    Note(findings_, {exportFile ? Fact::ExportFileReplaced : Fact::EntryReplaced, input_, name, earlier->second});
    earlier->second = name;
  } else if (inFolder && IsExportFile(bareName)) {
    Note(findings_, {Fact::ExportFileInFolder, input_, entry.path});
  }
}

void InputEntryNotes::ArchiveEnded(ArchiveEnd end, BehindEnd behind) {
  if (end == ArchiveEnd::EndOfData) {
    Note(findings_, {Fact::Unterminated, input_});
  }
  if (behind == BehindEnd::Headers) {
    Note(findings_, {Fact::ArchiveAfterEnd, input_});
  } else if (behind == BehindEnd::Data) {
    Note(findings_, {Fact::DataAfterEnd, input_});
  }
}

void NoteIgnoredRest(const std::string& input, const std::string& fileName, int64_t bytes,
                     check::Findings& findings) {
  Note(findings, {Fact::CtrlZRest, input, fileName, {}, bytes});
}

void NoteCorrections(const std::string& input, CorrectionLog& log, check::Findings& findings,
                     check::Provenance& provenance) {
  // Every kind is visited by index; a kind with a zero count adds neither findings nor a
  // provenance entry.
  for (int k = 0; k < kCorrectionKinds; ++k) {
    auto kind = static_cast<CorrectionKind>(k);
    const CorrectionTally& tally = log.Of(kind);
    if (tally.count == 0) continue;
    check::AddCorrectionFindings(kind, input, tally, findings);
    provenance.corrections.push_back(
        {kind, input, tally.count, tally.physicalLines, tally.largestChangeCents, tally.places.front()});
  }
  log.Clear();
}

}  // namespace kombiva
