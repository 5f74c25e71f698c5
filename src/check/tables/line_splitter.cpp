#include "check/tables/line_splitter.h"

#include <algorithm>

#include "base/line_limit.h"

namespace kombiva::check {

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
    case LineEnd::None: break;
  }
  return "";
}

void LineSplitter::Consume(std::string_view bytes) {
  size_t at = 0;
  if (pendingCr_ && !bytes.empty()) {
    pendingCr_ = false;
    bool crLf = bytes[0] == '\n';
    EndLine(crLf ? LineEnd::CrLf : LineEnd::Cr);
    at = crLf ? 1 : 0;
  }
  // Where the next CR and the next LF lie (the end if there is none), each
  // searched for again only once passed, however short the lines.
  constexpr size_t kNotSearched = std::string_view::npos;
  size_t cr = kNotSearched, lf = kNotSearched;
  auto next = [&](char byte, size_t& found) {
    if (found == kNotSearched || found < at) found = std::min(bytes.find(byte, at), bytes.size());
    return found;
  };
  while (at < bytes.size()) {
    size_t end = std::min(next('\r', cr), next('\n', lf));
    std::string_view piece = bytes.substr(at, end - at);
    if (end == bytes.size()) {
      Keep(piece);
      return;
    }
    if (bytes[end] == '\n') {
      EndLine(LineEnd::Lf, piece);
      at = end + 1;
    } else if (end + 1 == bytes.size()) {
      Keep(piece);
      pendingCr_ = true;
      return;
    } else {
      bool crLf = bytes[end + 1] == '\n';
      EndLine(crLf ? LineEnd::CrLf : LineEnd::Cr, piece);
      at = end + (crLf ? 2 : 1);
    }
  }
}

// The line is held up to the limit and let go beyond it; its memory grows
// no further than the limit either.
void LineSplitter::Keep(std::string_view piece) {
  if (tooLong_) return;
  size_t size = line_.size() + piece.size();
  if (size > kLineLimitBytes) {
    tooLong_ = true;
    line_ = std::string();
    return;
  }
  if (size > line_.capacity()) line_.reserve(std::min(std::max(size, 2 * line_.capacity()), kLineLimitBytes));
  line_.append(piece);
}

void LineSplitter::Finish() {
  if (pendingCr_) {
    pendingCr_ = false;
    EndLine(LineEnd::Cr);
  } else if (!line_.empty() || tooLong_) {
    EndLine(LineEnd::None);
  }
}

// A line that lies whole in one piece is handed on where it stands.
void LineSplitter::EndLine(LineEnd end, std::string_view lastPiece) {
  std::string_view line = lastPiece;
  if (!line_.empty() || tooLong_ || lastPiece.size() > kLineLimitBytes) {
    Keep(lastPiece);
    line = line_;
  }
  bool tooLong = tooLong_;
  tooLong_ = false;
  sink_.Line(tooLong ? std::string_view() : line, end, tooLong);
  line_.clear();
}

}  // namespace kombiva::check
