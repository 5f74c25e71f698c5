// The line reader: its lines, each with the line end it ended at, give back
// the file up to its first Ctrl-Z, read whole or in pieces. The first byte
// chooses the buffer size, so that line ends fall across refills, and
// whether lines come in pieces.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.h"
#include "merge/line_file.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = kombiva::platform::CreatePrivateTempFolder("kombiva-fuzz") + "lines.csv";
  return path;
}

// Moves `at` past the line end that must follow a line inside the content.
void SkipLineEnd(const std::string& content, size_t& at) {
  FUZZ_CHECK(content[at] == '\r' || content[at] == '\n');
  at += content.compare(at, 2, "\r\n") == 0 ? 2 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t bufferSize = 1 + data[0] % 16;
  bool inPieces = (data[0] & 0x80) != 0;  // as the merge copies a line
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    kombiva::platform::File file(ScratchFile(), kombiva::platform::File::Mode::Create);
    file.Write(bytes.data(), bytes.size());
    file.Close();
  }
  std::string content = bytes.substr(0, bytes.find('\x1A'));
  kombiva::LineFile lines(bufferSize);
  lines.OpenRead(ScratchFile());
  size_t at = 0;
  std::string line;
  for (bool first = true; !lines.AtEnd(); first = false) {
    if (!first) SkipLineEnd(content, at);
    if (inPieces) {
      line.clear();
      while (!lines.ReadLinePiece(line)) {
      }
    } else {
      lines.ReadLine(line);
    }
    FUZZ_CHECK(content.compare(at, line.size(), line) == 0);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    at += line.size();
  }
  if (at < content.size()) SkipLineEnd(content, at);  // the last line's own end
  FUZZ_CHECK(at == content.size());
  lines.Close();
  return 0;
}
