// kombiva-cli: one job, from the inputs to the total file, without a window.

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/check_command.h"
#include "app/cli/cli_options.h"
#include "app/cli/terminal_channels.h"
#include "app/failure_message.h"
#include "app/job.h"
#include "app/output_refusal.h"
#include "app/temporary_working_base.h"
#include "base/error.h"
#include "base/version.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/regional.h"

namespace {

using kombiva::cli::CliOptions;

volatile std::sig_atomic_t stopRequested = 0;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitStopped = 130;

void Print(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += kombiva::platform::kPathSeparator;
  return folder;
}

// The working folders' base: the one given, or a private one of this run.
class WorkFolder {
 public:
  explicit WorkFolder(const CliOptions& options) {
    if (options.workFolder) {
      path_ = WithSeparator(*options.workFolder);
    } else {
      own_.emplace();
      path_ = own_->path();
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::optional<kombiva::TemporaryWorkingBase> own_;
  std::string path_;
};

kombiva::JobSettings SettingsFor(const CliOptions& options, const std::string& workFolder) {
  kombiva::JobSettings settings;
  settings.workFolder = workFolder;
  settings.dataFolder = WithSeparator(options.dataFolder.value_or(kombiva::platform::ExecutableFolder()));
  settings.decimalSeparator = options.decimalSeparator;
  settings.thousandsSeparator = options.thousandsSeparator;
  if (options.regional) {
    auto regional = kombiva::platform::RegionalNumberSeparators();
    settings.decimalSeparator = regional.decimal;
    settings.thousandsSeparator = regional.thousands;
  }
  return settings;
}

// What the run would write over that isn't its to replace is refused before
// it starts: the total file's place, and its report's (unless unchecked).
std::optional<std::string> UnsuitableOutputs(const CliOptions& options) {
  try {
    kombiva::RefuseUnsuitableOutputs(options.output, options.inputs, options.check);
  } catch (const kombiva::Error& refusal) {
    return kombiva::FailureMessage(refusal);
  }
  return std::nullopt;
}

int Run(const CliOptions& options) {
  WorkFolder workFolder(options);
  kombiva::JobSettings settings = SettingsFor(options, workFolder.path());
  settings.interrupted = [] { return stopRequested != 0; };
  settings.checkTotalFile = options.check;

  kombiva::Job* job = nullptr;
  kombiva::cli::TerminalChannels channels(stderr, kombiva::platform::StderrIsTerminal(), options.quiet, [&] {
    if (stopRequested && job) job->RequestStop();
  });
  kombiva::Job theJob(settings, channels);
  job = &theJob;
  kombiva::platform::PrintUtf8ToConsole();
  kombiva::platform::InstallInterruptHandler([] { stopRequested = 1; });
  try {
    theJob.PrepareJob();
    theJob.RunJob(options.inputs, options.output);
  } catch (const std::exception& failure) {
    channels.EndLine();
    for (const std::string& message : kombiva::FailureMessages(failure)) Print(stderr, "kombiva-cli: " + message + "\n");
    return kExitFailed;
  }
  channels.EndLine();
  if (!theJob.Stopped()) {
    if (auto placed = theJob.TakeTotalFileCheck()) {
      return kombiva::cli::CheckAfterMerge(*placed, theJob.RunFindings(), theJob.Provenance(), options.quiet);
    }
    return 0;
  }
  if (options.quiet) Print(stderr, channels.status() + "\n");
  return kExitStopped;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments = kombiva::platform::CommandLineArguments(argc, argv);
  if (!arguments.empty() && arguments.front() == "check") {
    kombiva::platform::PrintUtf8ToConsole();
    return kombiva::cli::RunCheckCommand({arguments.begin() + 1, arguments.end()});
  }
  CliOptions options;
  try {
    options = kombiva::cli::ParseCommandLine(arguments);
  } catch (const kombiva::cli::UsageError& error) {
    Print(stderr, "kombiva-cli: " + error.message + "\nTry 'kombiva-cli --help'.\n");
    return kExitUsage;
  }
  if (options.showHelp) {
    Print(stdout, kombiva::cli::kUsage);
    return 0;
  }
  if (options.showVersion) {
    Print(stdout, "kombiva-cli " KOMBIVA_VERSION "\n");
    return 0;
  }
  options.output = kombiva::platform::NameAsStored(options.output);  // the one name the total file goes by
  if (auto refusal = UnsuitableOutputs(options)) {
    Print(stderr, "kombiva-cli: " + *refusal + "\n");
    return kExitUsage;
  }
  try {
    return Run(options);
  } catch (const std::exception& failure) {
    Print(stderr, "kombiva-cli: " + kombiva::FailureMessage(failure) + "\n");
    return kExitFailed;
  }
}
