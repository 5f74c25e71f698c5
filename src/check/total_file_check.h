#pragma once

#include <functional>
#include <string>

#include "archive/stream.h"
#include "check/check_summary.h"
#include "check/findings.h"

namespace kombiva::check {

// Asked between entries and between pieces of an entry; true stops the check.
using CheckInterruption = std::function<bool()>;

// Thrown when the interruption stopped a check: it has no result.
struct CheckInterrupted {};

struct CheckResult {
  Findings findings;
  CheckSummary summary;
};

// Reads a total file's headers, then its entries from the first to the
// last, and checks it against Kombiva's index.xml as an auditor's import
// would read it: of the entries of one name (in any letter case) only the
// last, as an extractor leaves it. Any TAR writer's file will do (GNU, ustar
// or pax headers; any entry order).
// Throws kombiva::Error naming the file when it can't be read: missing, not
// a TAR file, or cut short. Throws CheckInterrupted when `interrupted`
// returns true.
CheckResult CheckTotalFile(const std::string& path, const CheckInterruption& interrupted = nullptr);

// The same on a stream that the caller owns; `name` names it in errors.
CheckResult CheckTotalArchive(Stream& archive, const std::string& name,
                              const CheckInterruption& interrupted = nullptr);

// The same in one pass, on a stream that can't look ahead: the total file
// Kombiva is writing, which never holds a name twice.
CheckResult CheckTotalArchiveInOnePass(Stream& archive, const std::string& name);

}  // namespace kombiva::check
