#include "archive/extract_gzip.h"

#include <algorithm>

#include "archive/archive_errors.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace kombiva {
namespace {

// A FIFO or a device would block the opening or deliver bytes without end.
platform::File OpenInput(const std::string& gzipfilename) {
  platform::PathKind kind = platform::KindOf(gzipfilename);
  if (kind == platform::PathKind::Folder || kind == platform::PathKind::Other) throw NotARegularFile(gzipfilename);
  try {
    return platform::File(gzipfilename, platform::File::Mode::Read);
  } catch (const platform::OsError&) {
    throw CouldNotOpenGzipFile(gzipfilename);
  }
}

// The gzip trailer behind the archive's end marker holds the check of the
// whole content; it is read too, under the same limits.
void ReadToEnd(InputStream& content) {
  char rest[4096];
  while (content.Read(rest, sizeof rest) > 0) {
  }
}

// An input file as it is read, handing each byte to `read` the first time
// it passes: the gzip header is read twice, and a seek forward reads what
// it skips.
class ReadOnceStream : public Stream {
 public:
  ReadOnceStream(Stream& file, const std::function<void(std::string_view)>& read)
      : file_(file), read_(read), position_(file.Position()) {}
  size_t Read(void* data, size_t size) override {
    size_t done = file_.Read(data, size);
    position_ += static_cast<int64_t>(done);
    if (position_ > passed_) {
      auto fresh = static_cast<size_t>(position_ - passed_);  // never more than done: see Seek
      read_(std::string_view(static_cast<const char*>(data) + done - fresh, fresh));
      passed_ = position_;
    }
    return done;
  }
  size_t Write(const void*, size_t) override { return 0; }
  void Seek(int64_t position) override {
    if (position > passed_) {
      Seek(passed_);
      char skipped[4096];
      while (passed_ < position) {
        size_t want = static_cast<size_t>(std::min<int64_t>(position - passed_, sizeof skipped));
        if (Read(skipped, want) == 0) break;
      }
    }
    file_.Seek(position);
    position_ = position;
  }
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return file_.Size(); }

  // Reads what the unpacking left behind.
  void ReadRest() {
    Seek(passed_);
    char rest[1 << 16];
    while (Read(rest, sizeof rest) > 0) {
    }
  }

 private:
  Stream& file_;
  const std::function<void(std::string_view)>& read_;
  int64_t position_;
  int64_t passed_ = 0;
};

}  // namespace

void UnpackInput(Stream& raw, UnpackTarget& target, const std::string& inputName, const UnpackOptions& options) {
  InputStream content(raw, inputName, options.limits, options.inflateAtOnceBytes);
  UnpackTar(content, target, inputName, options.observer);
  if (content.Compressed()) ReadToEnd(content);
  // What came before the damage is unpacked as far as it goes, but an
  // input that lost its end must never pass for a complete one: entries
  // behind the damage would be missing from the total file without a word.
  if (content.Damaged()) throw DamagedGzipFile(inputName);
}

void ExtractGZip(const std::string& gzipfilename, const std::string& BasePath, const UnpackOptions& options) {
  FolderUnpackTarget target(BasePath);
  ExtractGZip(gzipfilename, target, options);
}

void ExtractGZip(const std::string& gzipfilename, UnpackTarget& target, const UnpackOptions& options) {
  platform::File input = OpenInput(gzipfilename);
  FileStream raw(input);
  if (!options.read) return UnpackInput(raw, target, gzipfilename, options);
  ReadOnceStream watched(raw, options.read);
  UnpackInput(watched, target, gzipfilename, options);
  watched.ReadRest();
}

}  // namespace kombiva
