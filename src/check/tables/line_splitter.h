#pragma once

#include <string>
#include <string_view>

namespace kombiva::check {

enum class LineEnd { CrLf, Lf, Cr, None };

// "\r\n", "\n", "\r", or nothing for a last line without an end.
std::string_view LineEndBytes(LineEnd end);

// Where a LineSplitter's lines go, one call per line.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // `line` without its end; empty when `tooLong`.
  virtual void Line(std::string_view line, LineEnd end, bool tooLong) = 0;
};

// Splits a file that comes in pieces, as a TAR entry is read, into lines.
// A line ends at CR LF, and also at a lone LF or CR. It is held whole up to
// kLineLimitBytes; a longer one is let go and handed on as too long, so that
// no line takes more memory than that.
class LineSplitter {
 public:
  explicit LineSplitter(LineSink& sink) : sink_(sink) {}

  void Consume(std::string_view bytes);
  // The end of the file: hands on a last line without a line end.
  void Finish();

 private:
  // Adds a piece of a line that goes on in the next bytes.
  void Keep(std::string_view piece);
  // The line ends; its last piece, if any, is given.
  void EndLine(LineEnd end, std::string_view lastPiece = {});

  LineSink& sink_;
  std::string line_;  // the start of a line that goes on in the next piece
  bool tooLong_ = false;
  bool pendingCr_ = false;
};

}  // namespace kombiva::check
