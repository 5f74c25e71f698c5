#include "app/cli/cli_options.h"

#include "platform/file_system.h"

namespace kombiva::cli {

const char kUsage[] =
    "Usage: kombiva-cli [options] -o OUTPUT INPUT...\n"
    "\n"
    "Merges the daily DSFinV-K exports INPUT... (gzip-compressed or plain TAR files,\n"
    "in the order given) into one total TAR file OUTPUT.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE            the total file to write (replaced if it exists)\n"
    "  --data-dir DIR               where index.xml and gdpdu-01-09-2004.dtd come from\n"
    "                               (default: the folder of this program)\n"
    "  --work-dir DIR               base of the working folders (default: a new private\n"
    "                               folder in the system's temporary folder)\n"
    "  --decimal-separator C        decimal separator of amounts (default: ,)\n"
    "  --thousands-separator C      thousands separator of amounts (default: .;\n"
    "                               an empty text for none)\n"
    "  --regional                   take both separators from the regional settings\n"
    "  --no-check                   neither check the total file afterwards nor write\n"
    "                               its report (OUTPUT.pruefbericht.html)\n"
    "  -q, --quiet                  print nothing but errors\n"
    "  --version                    print the version and exit\n"
    "  --help                       print this help and exit\n"
    "\n"
    "Exit status: 0 done (also when the report can't be written; the reason is\n"
    "printed), 1 the run failed, 2 bad usage or an output that isn't a file to\n"
    "replace (a folder, a device, a FIFO, or a report that would replace an input),\n"
    "130 stopped by Ctrl-C.\n"
    "\n"
    "kombiva-cli check TOTAL checks a total file; see kombiva-cli check --help.\n";

namespace {

char SeparatorValue(const std::string& option, const std::string& value, bool mayBeEmpty) {
  if (value.empty() && mayBeEmpty) return '\0';
  if (value.size() != 1) throw UsageError{option + " takes a single character, not \"" + value + "\""};
  return value[0];
}

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  CliOptions options;
  bool onlyInputs = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw UsageError{argument + " needs a value"};
      return arguments[++i];
    };
    if (onlyInputs || argument == "-" || argument.empty() || argument[0] != '-') {
      options.inputs.push_back(argument);
    } else if (argument == "--") {
      onlyInputs = true;
    } else if (argument == "-o" || argument == "--output") {
      options.output = value();
    } else if (argument == "--data-dir") {
      options.dataFolder = value();
    } else if (argument == "--work-dir") {
      options.workFolder = value();
    } else if (argument == "--decimal-separator") {
      options.decimalSeparator = SeparatorValue(argument, value(), false);
    } else if (argument == "--thousands-separator") {
      options.thousandsSeparator = SeparatorValue(argument, value(), true);
    } else if (argument == "--regional") {
      options.regional = true;
    } else if (argument == "--no-check") {
      options.check = false;
    } else if (argument == "-q" || argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--help" || argument == "-h") {
      options.showHelp = true;
    } else if (argument == "--version") {
      options.showVersion = true;
    } else {
      throw UsageError{"unknown option " + argument};
    }
  }
  if (options.showHelp || options.showVersion) return options;
  if (options.output.empty()) throw UsageError{"no output file given (-o OUTPUT)"};
  if (options.inputs.empty()) throw UsageError{"no input files given"};
  for (const auto& input : options.inputs) {
    if (!platform::FileExists(input)) throw UsageError{"input file not found: " + input};
  }
  if (options.decimalSeparator == options.thousandsSeparator) {
    throw UsageError{"the decimal and the thousands separator must differ"};
  }
  return options;
}

}  // namespace kombiva::cli
