// The TAR entry walk with unpacking into memory, plain or compressed: the
// first byte chooses, and compressed input is made here from the rest so
// that inflating passes.

#include <zlib.h>

#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool compressed = data[0] & 1;
  std::string archive(reinterpret_cast<const char*>(data) + 1, size - 1);
  kombiva::MemoryStream raw(compressed ? Gzip(archive) : archive);
  kombiva::fuzz::MemoryUnpackTarget target;
  int entries = 0;
  kombiva::UnpackOptions options;
  options.limits = {int64_t{1} << 20, 100};
  options.observer.entryDone = [&](const kombiva::UnpackedEntry& entry) {
    ++entries;
    // Only a file the target has at the path told is written.
    if (entry.outcome == kombiva::EntryOutcome::Written) FUZZ_CHECK(target.files().contains("/" + entry.path));
  };
  try {
    kombiva::UnpackInput(raw, target, "input", options);
  } catch (const kombiva::Error&) {
    // A refused input; what counts is that it was refused cleanly.
  }
  // Every file comes from an entry; the failing one may have been created.
  FUZZ_CHECK(target.created() <= entries + 1);
  // Nothing can be unpacked from fewer bytes than a header.
  if (archive.size() < 512) FUZZ_CHECK(target.created() == 0);
  return 0;
}
