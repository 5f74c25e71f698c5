#include "app/form/status_shortening.h"

namespace kombiva {

namespace {

constexpr char kEllipsis[] = "…";

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where each UTF-8 character of `text` begins, and its end.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i])) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

// Lines as long as fit, broken at the last place that allows it: a blank
// (which goes) outside `name`, the end of a separator within it. A piece
// wider than the line between two such places stands alone on a line.
std::vector<std::string> Wrapped(const std::string& text, TextSpan name, int maxWidth,
                                 const std::function<int(const std::string&)>& width) {
  struct Break {
    size_t end;   // of the line that breaks here
    size_t next;  // where the next line begins
  };
  std::vector<Break> breaks;
  const size_t nameEnd = name.begin + name.size;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool inName = i >= name.begin && i < nameEnd;
    if (!inName && text[i] == ' ') breaks.push_back({i, i + 1});
    if (inName && IsSeparator(text[i]) && i + 1 < nameEnd) breaks.push_back({i + 1, i + 1});
  }
  breaks.push_back({text.size(), text.size()});

  std::vector<std::string> lines;
  size_t start = 0;
  size_t first = 0;  // the first break the line may end at
  do {
    size_t chosen = first;
    for (size_t k = first; k < breaks.size() && width(text.substr(start, breaks[k].end - start)) <= maxWidth; ++k) {
      chosen = k;
    }
    lines.push_back(text.substr(start, breaks[chosen].end - start));
    start = breaks[chosen].next;
    first = chosen + 1;
  } while (start < text.size() && first < breaks.size());
  return lines;
}

// The text with its name shortened by `level` characters: first the
// folders lose theirs from their end, then the file name's stem from its
// end, keeping one character and the extension.
class NameShortening {
 public:
  NameShortening(const std::string& text, TextSpan name) : text_(text), name_(name) {
    const std::string span = text.substr(name.begin, name.size);
    const size_t firstSeparator = span.find_first_of("/\\");
    const size_t lastSeparator = span.find_last_of("/\\");
    size_t fileBegin = 0;
    if (lastSeparator != std::string::npos) {
      fileBegin = lastSeparator + 1;
      if (lastSeparator > firstSeparator) {
        head_ = span.substr(0, firstSeparator + 1);
        folders_ = span.substr(firstSeparator + 1, lastSeparator - firstSeparator - 1);
        separator_ = span.substr(lastSeparator, 1);
      } else {
        head_ = span.substr(0, fileBegin);
      }
    }
    const std::string file = span.substr(fileBegin);
    const size_t dot = file.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && file.size() - dot <= 6;
    stem_ = hasExtension ? file.substr(0, dot) : file;
    extension_ = hasExtension ? file.substr(dot) : "";
    folderStarts_ = CharacterStarts(folders_);
    stemStarts_ = CharacterStarts(stem_);
  }

  size_t Levels() const { return (folderStarts_.size() - 1) + (stemStarts_.size() > 2 ? stemStarts_.size() - 2 : 0); }

  // The text at `level` (0: as it is), and where its name stands now.
  std::pair<std::string, TextSpan> At(size_t level) const {
    if (level == 0) return {text_, name_};
    const size_t folderChars = folderStarts_.size() - 1;
    std::string name;
    if (level <= folderChars) {
      name = head_ + folders_.substr(0, folderStarts_[folderChars - level]) + kEllipsis + separator_ + stem_ +
             extension_;
    } else {
      const size_t keep = stemStarts_.size() - 1 - (level - folderChars);
      name = head_ + (folderChars > 0 ? kEllipsis + separator_ : "") + stem_.substr(0, stemStarts_[keep]) +
             kEllipsis + extension_;
    }
    std::string text = text_.substr(0, name_.begin) + name + text_.substr(name_.begin + name_.size);
    return {text, {name_.begin, name.size()}};
  }

 private:
  const std::string& text_;
  TextSpan name_;
  std::string head_, folders_, separator_, stem_, extension_;
  std::vector<size_t> folderStarts_, stemStarts_;
};

}  // namespace

std::vector<std::string> StatusLines(const std::string& text, TextSpan name, int maxWidth, int maxLines,
                                     const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines = Wrapped(text, name, maxWidth, width);
  if (static_cast<int>(lines.size()) <= maxLines || name.size == 0) return lines;

  // The least shortening that fits; the most there is when none does.
  const NameShortening shortening(text, name);
  size_t tooLittle = 0;
  size_t enough = shortening.Levels();
  std::vector<std::string> best;
  {
    auto [shortest, span] = shortening.At(enough);
    best = Wrapped(shortest, span, maxWidth, width);
    if (static_cast<int>(best.size()) > maxLines) return best;
  }
  while (enough - tooLittle > 1) {
    const size_t middle = (tooLittle + enough) / 2;
    auto [candidate, span] = shortening.At(middle);
    std::vector<std::string> wrapped = Wrapped(candidate, span, maxWidth, width);
    if (static_cast<int>(wrapped.size()) <= maxLines) {
      enough = middle;
      best = std::move(wrapped);
    } else {
      tooLittle = middle;
    }
  }
  return best;
}

}  // namespace kombiva
