#include "check/check_while_writing.h"

namespace kombiva::check {

CheckWhileWriting::CheckWhileWriting(const std::string& name)
    : reader_(name, [this, name](Stream& file) { result_ = CheckTotalArchiveInOnePass(file, name); }) {}

CheckResult CheckWhileWriting::Result(const CheckInterruption& interrupted) {
  if (!reader_.Wait(interrupted)) throw CheckInterrupted{};
  return std::move(*result_);
}

}  // namespace kombiva::check
