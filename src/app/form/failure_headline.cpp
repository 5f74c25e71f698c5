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
std::string HeadlineNaming(FailureKind kind, const FailureSubject& subject) {
  const std::string name = platform::BareName(subject.file);
  const std::string folder = FolderOf(subject.file);
  switch (kind) {
    case FailureKind::InputUnreadable:
      return name.empty() ? "" : "Die Datei " + Quoted(name) + " kann nicht gelesen werden.";
    case FailureKind::InputDamaged:
      return name.empty() ? "" : Quoted(name) + " ist keine TGZ- oder TAR-Datei oder ist beschädigt.";
    case FailureKind::NotWritable:
      return folder.empty() ? "" : "Kombiva darf in " + Quoted(folder) + " nicht schreiben.";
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
      return folder.empty()
                 ? ""
                 : "Der Arbeitsordner " + Quoted(folder) + " enthält fremde Dateien oder wird gerade benutzt.";
    case FailureKind::LineTooLong: {
      const std::string file = CsvFileOf(subject, false);
      return file.empty() ? "" : "Eine Zeile in " + file + " ist länger als " + LimitInMegabytes() + ".";
    }
    case FailureKind::OutOfMemory:
      return "Der Arbeitsspeicher reicht nicht aus.";
    case FailureKind::Other:
      break;
  }
  return "";
}

}  // namespace

std::string FailureHeadline(FailureKind kind, const FailureSubject& subject) {
  std::string headline = HeadlineNaming(kind, subject);
  return headline.empty() ? kAnyFailure : headline;
}

std::string FailureHeadline(const std::exception& failure) {
  const auto* error = dynamic_cast<const Error*>(&failure);
  return error ? FailureHeadline(error->kind(), error->subject()) : kAnyFailure;
}

}  // namespace kombiva
