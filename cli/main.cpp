// tavrix-batch: writes the hornblende-plagioclase temperature report of each
// input file, as the window's Run command does, without a display.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progress.h"
#include "thermometry.h"

namespace {

constexpr std::string_view kProgram = "tavrix-batch";

constexpr std::string_view kUsage =
    "Usage: tavrix-batch [-o FILE] INPUT...\n"
    "Writes the hornblende-plagioclase temperature report of each INPUT\n"
    "beside it, named after it with \"_o.txt\" (run1.txt gives "
    "run1_o.txt).\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  write the report to FILE instead (one INPUT only);\n"
    "                     \"-\" writes it to standard output\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "A failing INPUT is reported as \"tavrix-batch: INPUT: MESSAGE\" on "
    "standard\n"
    "error and the next INPUT is processed. Exit status: 0 when every INPUT\n"
    "was processed, 1 when any failed, 2 when the command line is wrong.\n";

struct Options {
  std::vector<std::string> inputs;
  std::string output;  // empty: beside each input
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

Options parseArguments(int argc, char** argv) {
  Options options;
  bool onlyInputs = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (onlyInputs || argument == "-" || argument.empty() ||
        argument.front() != '-') {
      options.inputs.emplace_back(argument);
    } else if (argument == "--") {
      onlyInputs = true;
    } else if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "-o" || argument == "--output") {
      if (i + 1 == argc) {
        throw UsageError{"option '" + std::string(argument) +
                         "' needs a file name"};
      }
      options.output = argv[++i];
    } else if (argument.starts_with("--output=")) {
      options.output = argument.substr(9);
    } else if (argument.starts_with("-o")) {
      options.output = argument.substr(2);
    } else {
      throw UsageError{"unknown option '" + std::string(argument) + "'"};
    }
  }
  if (options.help || options.version) return options;
  if (options.inputs.empty()) throw UsageError{"no input file given"};
  if (!options.output.empty() && options.inputs.size() > 1) {
    throw UsageError{"-o takes one input file only"};
  }
  return options;
}

void processInput(const std::string& inputPath, const std::string& output) {
  using namespace thermometry;
  const std::string reportPath =
      output.empty() ? deriveReportPath(inputPath) : output;
  const bool toStandardOutput = reportPath == "-";
  BatchRun run;
  run.input = openInputFile(inputPath);
  run.output = toStandardOutput
                   ? outputToStandardOutput()
                   : createReportFile(reportPath, run.input.identity());
  std::unique_ptr<ProgressMeter> progress;
  if (ProgressMeter::wanted(inputPath, toStandardOutput)) {
    progress = std::make_unique<ProgressMeter>(stderr, inputPath);
    run.observer = progress.get();
  }
  runBatch(run);
}

void reportFailure(const std::string& input, std::string_view message) {
  std::fprintf(stderr, "%.*s: %s: %s\n", static_cast<int>(kProgram.size()),
               kProgram.data(), input.c_str(),
               thermometry::withFullStop(message).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = parseArguments(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n",
                 kProgram.data(), error.message.c_str(), kProgram.data());
    return 2;
  }
  if (options.help) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram.data(), TAVRIX_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  bool anyFailed = false;
  for (const std::string& input : options.inputs) {
    try {
      processInput(input, options.output);
    } catch (const std::exception& error) {
      reportFailure(input, error.what());
      anyFailed = true;
    }
  }
  return anyFailed ? 1 : 0;
}
