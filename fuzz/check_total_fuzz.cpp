// The check of a total file alone, on any bytes: it reads them through the
// same TAR entry walk as the unpacking and either refuses them with an
// Error or gives findings whose counts add up.

#include <cstdint>
#include <string>

#include "archive/stream.h"
#include "base/error.h"
#include "check/total_file_check.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kombiva::MemoryStream archive(std::string(reinterpret_cast<const char*>(data), size));
  try {
    kombiva::check::CheckResult result = kombiva::check::CheckTotalArchive(archive, "Gesamtdatei.tar");
    int64_t counted = 0;
    for (const auto* group : result.findings.Groups()) {
      FUZZ_CHECK(group->count >= static_cast<int64_t>(group->places.size()));
      counted += group->count;
    }
    using kombiva::check::Severity;
    FUZZ_CHECK(counted == result.findings.Count(Severity::Error) + result.findings.Count(Severity::Warning) +
                              result.findings.Count(Severity::Note));
  } catch (const kombiva::Error&) {
    // A file that can't be read as a TAR file; what counts is that it was refused cleanly.
  }
  return 0;
}
