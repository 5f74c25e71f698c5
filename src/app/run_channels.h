#pragma once

#include <string>

namespace kombiva {

// The steps of the window; only the button of the current one is enabled.
enum class JobStep {
  ChooseInputs,  // step 1: at start and after every run
  NameOutput,    // step 2: inputs chosen
  Start,         // step 3: output named
  Running,       // only "Abbrechen" enabled
};

// Everything the processing run tells its caller goes through these four
// calls. The window, the command-line tool and the tests each implement them.
class RunChannels {
 public:
  virtual ~RunChannels() = default;

  virtual void ShowStatus(const std::string& text) = 0;
  virtual void ShowProgress(int percent) = 0;  // 0 to 100
  virtual void ShowStep(JobStep step) = 0;
  // Lets the caller handle what is pending (a click on "Abbrechen", say).
  virtual void PumpEvents() = 0;
};

}  // namespace kombiva
