#include "app/output_refusal.h"

#include "base/error.h"

namespace kombiva {

// A name to choose again, as for an output that would replace an input.
void RefuseUnsuitableOutput(const std::string& output, const platform::PathFacts& facts) {
  switch (facts.kind) {
    case platform::PathKind::Folder:
      throw OutputRefused("The total file " + output + " is a folder.", {output});
    case platform::PathKind::Other:
      throw OutputRefused("The total file " + output + " is not a regular file.", {output});
    default: return;
  }
}

}  // namespace kombiva
