/*
 * Merges one input CSV file into its result file, line by line. MergeFilesLines picks the record
 * correction from the result file name, builds FileCorrections over the input and calls MergeLine
 * for each line, which either streams the line through the renamings in pieces or reads, corrects
 * and writes it whole. Amount and line-length failures get the file name and line number attached
 * before being rethrown.
 */
#include "merge/merge_engine.h"

#include "merge/corrections.h"
#include "merge/errors.h"
#include "merge/export_files.h"
#include "merge/renamings.h"

namespace kombiva {
namespace {

using LineSeen = std::function<void(std::string_view)>;

// A line as long as the buffer goes through in pieces, renamed on the way.
void CopyInPieces(LineFile& importFile, LineFile& exportFile, std::string& piece, const LineSeen& seen,
                  const Renamed& renamed) {
  piece.clear();
  // The first piece holds at most a buffer's worth and goes to `seen` before any renaming, so
  // `seen` gets only the start of a long line.
  bool whole = importFile.ReadLinePiece(piece);
  if (seen) seen(piece);
  if (whole) {  // the whole line, as nearly always
    ApplyRenamings(piece, renamed);
    exportFile.WriteLine(piece);
    return;
  }
  RenamingsInPieces renamings(&renamed);
  std::string done;
  for (bool ended = false; !ended;) {
    // Take holds back bytes that may begin a name split across pieces, so `done` can be shorter
    // than the piece.
    renamings.Take(piece, done);
    exportFile.WritePiece(done);
    piece.clear();
    ended = importFile.ReadLinePiece(piece);
  }
  // The piece read with the line end is still untaken when the loop ends; Finish then releases
  // what was held back before WriteLine adds CR LF.
  renamings.Take(piece, done);
  exportFile.WritePiece(done);
  renamings.Finish(done);
  exportFile.WriteLine(done);
}

void MergeLine(RecordCorrection correction, FileCorrections& corrections, LineFile& importFile, LineFile& exportFile,
               std::string& line, const LineSeen& seen) {
  if (correction == RecordCorrection::None) {
    return CopyInPieces(importFile, exportFile, line, seen, corrections.Renamings());
  }
  // Corrected files are read as whole lines through corrections.Lines(), so the line limit applies
  // to them.
  corrections.Lines().ReadLine(line);
  if (seen) seen(line);
  corrections.Correct(line);
  exportFile.WriteLine(line);
}

}  // namespace

std::string ResultFileName(const std::string& FileName) {
  const ExportFile* file = FindExportFile(FileName);
  return file ? std::string(file->resultName) : FileName;
}

MergedFile MergeFilesLines(const std::string& FileName, bool a, LineFile& importFile, LineFile& exportFile,
                           MergeContext& context, const std::function<void(std::string_view)>& recordRead) {
  // An empty function, passed for the header line so that recordRead never sees it.
  static const LineSeen kNone;
  RecordCorrection correction = RecordCorrectionFor(ResultFileName(FileName));
  FileCorrections corrections(correction, FileName, importFile, context);
  // When the header is dropped it is skipped before the loop, so the first line merged is a
  // record.
  if (!a) corrections.SkipHeader();
  MergedFile merged;
  std::string line;
  // `header` is true only on the first pass, and only when the header is kept.
  for (bool header = a; !corrections.Lines().AtEnd(); header = false) {
    try {
      MergeLine(correction, corrections, importFile, exportFile, line, header ? kNone : recordRead);
    } catch (AmountNotANumber& failure) {
      failure.subject() = {"", FileName, corrections.Lines().LineNumber()};
      throw;
    } catch (SeparatorsDiffer& failure) {
      failure.subject() = {"", FileName, corrections.Lines().LineNumber()};
      throw;
    } catch (LineTooLong& failure) {
      // LineTooLong already carries the line number from the reader, so only the file name is
      // filled in.
      failure.subject() = {"", FileName, failure.subject().line};
      throw;
    }
    ++merged.lines;
  }
  // Counted before Close, since BytesLeftUnread reads the open file's size and position.
  merged.bytesIgnored = importFile.BytesLeftUnread();
  importFile.Close();
  // Written out now, so that a full disk shows with this input.
  exportFile.Flush();
  return merged;
}

}  // namespace kombiva
