#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "merge/line_source.h"
#include "platform/file.h"

namespace kombiva {

// A CSV file read or written one line at a time, as bytes. Reading, a line
// ends at CR LF, a lone LF or a lone CR, and a Ctrl-Z ends the readable
// content; writing, every line gets CR LF. Nothing converts character sets.
// Every failure throws InOutError naming the file.
class LineFile : public LineSource {
 public:
  static constexpr size_t kDefaultBufferSize = 64 * 1024;

  explicit LineFile(size_t bufferSize = kDefaultBufferSize);
  // Writes out what is still buffered, ignoring failures: on the normal
  // path the owner calls Close, which reports them.
  ~LineFile() override;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  void OpenRead(const std::string& name);    // an existing file
  // Reads `content` as the file `name` would be read; the bytes stay
  // where they are and must outlive the reading.
  void OpenRead(const std::string& name, std::string_view content);
  void OpenWrite(const std::string& name);   // created, or emptied if it exists
  void OpenAppend(const std::string& name);  // an existing file, behind its last byte

  // The next line without its line end; the empty text at the end. A line
  // longer than kLineLimitBytes throws LineTooLong.
  std::string ReadLine();
  void ReadLine(std::string& line) override;
  // Appends the next piece of the current line to `piece`, at most as many
  // bytes as the buffer holds; true once the line has ended, its line end
  // read. A line of any length is read this way without holding it.
  bool ReadLinePiece(std::string& piece);
  // The next line passed over, of any length.
  void SkipLine() override;
  bool AtEnd() override;
  const std::string& Name() const override { return name_; }
  int64_t LineNumber() const override { return lineNumber_; }
  // Reading: the bytes that will never be read, a Ctrl-Z and what follows it.
  int64_t BytesLeftUnread();

  void WriteLine(std::string_view text);
  // A piece of a line, which WriteLine ends.
  void WritePiece(std::string_view text);
  // Writes out what is buffered; a failure throws as Close's would.
  void Flush();

  // Writes out the buffer and releases the file, also when the write fails.
  void Close();

 private:
  enum class State { Closed, Reading, Writing };

  void Open(const std::string& name, platform::File::Mode mode, State state);
  void RequireReading() const;
  bool HaveByte();
  bool ReadPiece(std::string& piece, size_t most);
  const char* NextLineEnd();
  void ConsumeLineEnd();
  void Put(const char* data, size_t size);

  size_t bufferSize_;
  std::unique_ptr<char[]> buffer_;
  State state_ = State::Closed;
  std::string name_;
  platform::File file_;
  // Reading: the unread bytes are [next_, end_). Writing: used_ bytes wait.
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  size_t used_ = 0;
  int64_t lineNumber_ = 0;
  bool inLine_ = false;  // a line was begun by pieces and hasn't ended
  // Where the next CR, LF and Ctrl-Z lie in the buffer (end_ if none, null
  // if not searched yet), so that each is searched for once per refill,
  // however short the lines.
  const char* nextCr_ = nullptr;
  const char* nextLf_ = nullptr;
  const char* nextEof_ = nullptr;
};

// Appends `more` to a line or record, its memory growing as a string's
// does but no further than kLineLimitBytes where the text fits in them.
void AppendToLine(std::string& text, std::string_view more);

}  // namespace kombiva
