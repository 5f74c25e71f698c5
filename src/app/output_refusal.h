#pragma once

#include <string>

#include "platform/file_system.h"

namespace kombiva {

// The total file replaces whatever has its name. A file is the user's
// choice to replace; a folder, device, FIFO or socket is refused before the
// run starts, for root too, since the total file would take its place.
// Throws OutputRefused naming the output; `facts` are the output's.
void RefuseUnsuitableOutput(const std::string& output, const platform::PathFacts& facts);
inline void RefuseUnsuitableOutput(const std::string& output) {
  RefuseUnsuitableOutput(output, platform::FactsOf(output));
}

}  // namespace kombiva
