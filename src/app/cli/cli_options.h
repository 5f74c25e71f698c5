#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kombiva::cli {

struct CliOptions {
  std::vector<std::string> inputs;
  std::string output;
  std::optional<std::string> dataFolder;
  std::optional<std::string> workFolder;
  // The format the DSFinV-K index declares for every table, so that a
  // script gives the same total file on every machine.
  char decimalSeparator = ',';
  char thousandsSeparator = '.';
  bool regional = false;
  bool quiet = false;
  bool check = true;  // check the total file and write its report beside it
  bool showHelp = false;
  bool showVersion = false;
};

// Throws UsageError for anything that isn't a valid command line.
CliOptions ParseCommandLine(const std::vector<std::string>& arguments);

struct UsageError {
  std::string message;
};

extern const char kUsage[];

}  // namespace kombiva::cli
