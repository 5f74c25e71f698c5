#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "app/run_channels.h"

namespace kombiva::cli {

// Shows the run on stderr: a progress bar with the status text on a
// terminal, one line per status text otherwise.
class TerminalChannels : public RunChannels {
 public:
  TerminalChannels(std::FILE* out, bool terminal, bool quiet, std::function<void()> pump);

  void ShowStatus(const std::string& text) override;
  void ShowProgress(int percent) override;
  void ShowStep(JobStep) override {}
  void PumpEvents() override { pump_(); }

  // Ends the progress bar's line before anything else is printed.
  void EndLine();
  const std::string& status() const { return status_; }

 private:
  void DrawBar();

  std::FILE* out_;
  bool terminal_;
  bool quiet_;
  std::function<void()> pump_;
  std::string status_;
  int percent_ = 0;
  bool barShown_ = false;
};

}  // namespace kombiva::cli
