#include "app/form/failure_headline.h"

#include "base/line_limit.h"
#include "check/verdict/german_text.h"
#include "platform/file_system.h"

namespace kombiva {

namespace {

constexpr char kAnyFailure[] = "Die Verarbeitung ist fehlgeschlagen.";

using check::Quoted;

// The folder a path names: the path itself when it ends in a separator, else
// the folder the file lies in. Shown without its last separator, but for a
// root ("/", "C:\"); empty when the path names no folder.
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return "";
  std::string folder = path.substr(0, cut);
  if (folder.empty() || folder.back() == ':') folder += path[cut];
  return folder;
}

// "„transactions_vat.csv“ (Zeile 2) aus „a.tgz“": the CSV file, its line
// where known and wanted, and the input it came from.
std::string CsvFileOf(const FailureSubject& subject, bool withLine) {
  std::string input = subject.file.empty() ? "" : Quoted(platform::BareName(subject.file));
  if (subject.entry.empty()) return input;
  std::string phrase = Quoted(subject.entry);
  if (withLine && subject.line > 0) phrase += " (Zeile " + std::to_string(subject.line) + ")";
  return input.empty() ? phrase : phrase + " aus " + input;
}

std::string LimitInMegabytes() { return std::to_string(kLineLimitBytes >> 20) + " MB"; }

// Empty when the failure doesn't say what it concerns; the caller then
// falls back to the headline of any failure.
std::string HeadlineNaming(FailureKind kind, const FailureSubject& subject, HeadlineFor where) {
  const std::string name = platform::BareName(subject.file);
  const std::string folderPath = FolderOf(subject.file);
  const std::string folder = where == HeadlineFor::Box ? PathInBox(folderPath) : folderPath;
  switch (kind) {
    case FailureKind::InputUnreadable:
      return name.empty() ? "" : "Die Datei " + Quoted(name) + " kann nicht gelesen werden.";
    case FailureKind::InputDamaged:
      return name.empty() ? "" : Quoted(name) + " ist keine TGZ- oder TAR-Datei oder ist beschädigt.";
    case FailureKind::NotWritable:
      return folderPath.empty() ? "" : "Kombiva darf in " + Quoted(folder) + " nicht schreiben.";
    case FailureKind::DiskFull:
      return "Auf dem Datenträger ist nicht genug Platz frei.";
    case FailureKind::AmountNotANumber: {
      const std::string file = CsvFileOf(subject, true);
      return file.empty() ? "" : "Ein Betrag in " + file + " ist keine Zahl.";
    }
    case FailureKind::SeparatorsDiffer: {
      const std::string file = CsvFileOf(subject, true);
      return file.empty() ? "" : file + " verwendet andere Trennzeichen, als Kombiva liest.";
    }
    case FailureKind::WorkingFolderRefused:
      return folderPath.empty()
                 ? ""
                 : "Der Arbeitsordner " + Quoted(folder) + " enthält fremde Dateien oder wird gerade benutzt.";
    case FailureKind::WorkingFoldersBusy:
      return "Eine andere Kombiva-Verarbeitung nutzt gerade dieselben Arbeitsordner. Warten Sie, bis sie beendet "
             "ist, und wählen Sie die Dateien dann erneut aus.";
    case FailureKind::OutputRefused:
      return name.empty() ? ""
                          : "Der Name " + Quoted(name) +
                                " kann nicht verwendet werden. Wählen Sie einen anderen Namen für die Gesamtdatei.";
    case FailureKind::LineTooLong: {
      const std::string file = CsvFileOf(subject, false);
      return file.empty() ? "" : "Eine Zeile in " + file + " ist länger als " + LimitInMegabytes() + ".";
    }
    case FailureKind::OutOfMemory:
      return "Der Arbeitsspeicher reicht nicht aus.";
    case FailureKind::PathIsLink:
      return name.empty() ? ""
                          : Quoted(name) + " ist eine Verknüpfung; Kombiva ersetzt sie nicht und schreibt nicht hindurch.";
    case FailureKind::WrittenFileChanged:
      return name.empty() ? ""
                          : "Ein anderes Programm hat " + Quoted(name) +
                                " verändert oder ersetzt, während Kombiva die Datei schrieb und prüfte.";
    case FailureKind::Other:
      break;
  }
  return "";
}

}  // namespace

std::string FailureHeadline(FailureKind kind, const FailureSubject& subject, HeadlineFor where) {
  std::string headline = HeadlineNaming(kind, subject, where);
  return headline.empty() ? kAnyFailure : headline;
}

std::string FailureHeadline(const std::exception& failure, HeadlineFor where) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  return error ? FailureHeadline(error->kind(), error->subject(), where) : kAnyFailure;
}

std::string PathInBox(const std::string& path) {
  std::string lines;
  size_t lineBegin = 0;  // in `lines`
  size_t characters = 0;
  for (size_t i = 0; i < path.size();) {
    // The next name with its separator: it goes onto this line if it fits.
    size_t end = path.find_first_of("/\\", i);
    end = end == std::string::npos ? path.size() : end + 1;
    size_t nameCharacters = 0;
    for (size_t k = i; k < end; ++k) nameCharacters += (static_cast<unsigned char>(path[k]) & 0xC0) != 0x80;
    if (lines.size() > lineBegin && characters + nameCharacters > kBoxPathCharacters) {
      lines += '\n';
      lineBegin = lines.size();
      characters = 0;
    }
    lines += path.substr(i, end - i);
    characters += nameCharacters;
    i = end;
  }
  return lines;
}

}  // namespace kombiva
