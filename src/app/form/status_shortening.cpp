#include "app/form/status_shortening.h"

#include <vector>

namespace kombiva {

namespace {

constexpr char kEllipsis[] = "…";

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Where each UTF-8 character of `text` begins, and its end.
std::vector<size_t> CharacterStarts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i])) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

}  // namespace

std::string ShortenedStatus(const std::string& text, int maxWidth,
                            const std::function<int(const std::string&)>& width) {
  if (width(text) <= maxWidth) return text;
  const size_t first = text.find_first_of("/\\");
  const size_t last = text.find_last_of("/\\");
  if (first == std::string::npos || first == last) return text;

  // The text up to the path's first separator stays, and so does everything
  // from its last separator on; what lies between is cut from its end.
  const std::string head = text.substr(0, first + 1);
  const std::string folders = text.substr(first + 1, last - first - 1);
  const std::string tail = kEllipsis + text.substr(last);
  auto keeping = [&](size_t bytes) { return head + folders.substr(0, bytes) + tail; };

  const std::vector<size_t> starts = CharacterStarts(folders);
  size_t fits = 0;  // the most characters known to fit; none if nothing does
  size_t tooMany = starts.size() - 1;
  while (tooMany - fits > 1) {
    const size_t middle = (fits + tooMany) / 2;
    (width(keeping(starts[middle])) <= maxWidth ? fits : tooMany) = middle;
  }
  return keeping(starts[fits]);
}

}  // namespace kombiva
