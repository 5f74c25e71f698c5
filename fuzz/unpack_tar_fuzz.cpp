// The TAR entry walk with unpacking into memory. The first byte chooses
// the input: the rest as it stands (plain, or gzip data of any soundness),
// or gzip made here from the rest, so that inflating passes. Each is
// unpacked twice, inflated at once and piece by piece, and both ways must
// give the same files and the same failure.

#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>

#include "archive/extract_gzip.h"
#include "archive/stream.h"
#include "base/error.h"
#include "fuzz_check.h"
#include "memory_unpack_target.h"

namespace {

std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct Outcome {
  std::string error;
  std::map<std::string, std::string> files;
};

Outcome Unpack(const std::string& input, size_t inflateAtOnceBytes) {
  kombiva::MemoryStream raw(input);
  kombiva::fuzz::MemoryUnpackTarget target;
  int entries = 0;
  kombiva::UnpackOptions options;
  options.limits = {int64_t{1} << 20, 100};
  options.inflateAtOnceBytes = inflateAtOnceBytes;
  options.observer.entryDone = [&](const kombiva::UnpackedEntry& entry) {
    ++entries;
    // Only a file the target has at the path told is written.
    if (entry.outcome == kombiva::EntryOutcome::Written) FUZZ_CHECK(target.files().contains("/" + entry.path));
  };
  Outcome outcome;
  try {
    kombiva::UnpackInput(raw, target, "input", options);
  } catch (const kombiva::Error& error) {
    // A refused input; what counts is that it was refused cleanly.
    outcome.error = error.what();
  }
  // Every file comes from an entry; the failing one may have been created.
  FUZZ_CHECK(target.created() <= entries + 1);
  outcome.files = target.files();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool madeHere = data[0] & 1;
  std::string archive(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string input = madeHere ? Gzip(archive) : archive;
  Outcome atOnce = Unpack(input, size_t{1} << 20);
  Outcome piecewise = Unpack(input, 0);
  FUZZ_CHECK(atOnce.error == piecewise.error);
  FUZZ_CHECK(atOnce.files == piecewise.files);
  // Nothing can be unpacked from fewer bytes than a header.
  bool gzipGiven = !madeHere && archive.starts_with("\x1F\x8B");
  if (archive.size() < 512 && !gzipGiven) FUZZ_CHECK(atOnce.files.empty());
  return 0;
}
