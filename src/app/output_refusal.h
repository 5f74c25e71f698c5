#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kombiva {

// The total file replaces whatever has its name. A file is the user's
// choice to replace; a folder, device, FIFO or socket is refused before the
// run starts, for root too, since the total file would take its place, and
// so is a link: it is never replaced, nor written through. Throws
// OutputRefused (a name to choose again) naming the output; `facts`
// are the output's.
void RefuseUnsuitableOutput(const std::string& output, const platform::PathFacts& facts);

// Before a merge: RefuseUnsuitableOutput, and an output that is one of the
// inputs; with `withReport` the same for the report beside the total file,
// which must not replace an input or the total file either.
void RefuseUnsuitableOutputs(const std::string& output, const std::vector<std::string>& inputs, bool withReport);

// Before a check: a report at `report` that is a link, folder, device or
// FIFO, or that would replace one of `files`.
void RefuseUnsuitableReport(const std::string& report, const std::vector<std::string>& files);

}  // namespace kombiva
