#include "app/output_refusal.h"

#include "base/error.h"

namespace kombiva {

void RefuseUnsuitableOutput(const std::string& output, const platform::PathFacts& facts) {
  switch (facts.kind) {
    case platform::PathKind::Folder: throw NotWritable("The total file " + output + " is a folder.", {output});
    case platform::PathKind::Other:
      throw NotWritable("The total file " + output + " is not a regular file.", {output});
    default: return;
  }
}

}  // namespace kombiva
