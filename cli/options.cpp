// Parsing the command line of tavrix-batch.
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "science/evaluation.h"
#include "science/thermometers.h"

const char* const kUsage =
    "Usage: tavrix-batch [OPTION]... INPUT...\n"
    "Writes the hornblende-plagioclase temperature report of each INPUT\n"
    "beside it, named after it with \"_o.txt\" (run1.txt gives run1_o.txt).\n"
    "An INPUT is a file in Tavrix's text format, or a table of analyses, one\n"
    "per row: CSV or TSV (.csv, .tsv) or a workbook (.xlsx).\n"
    "\n"
    "Output:\n"
    "  -o, --output FILE      write the report to FILE instead (one INPUT\n"
    "                         only); \"-\" writes it to standard output\n"
    "      --csv FILE         also write the results of every INPUT as a CSV\n"
    "                         table to FILE (\"-\": standard output): "
    "formula,\n"
    "                         site fractions, both thermometers and their\n"
    "                         flags, each sample's notes\n"
    "      --xlsx FILE        also write that table as an Excel workbook, "
    "with\n"
    "                         sheets of the notes and of the run's settings\n"
    "      --pressure LIST    add both thermometers at these pressures to the\n"
    "                         table, in kbar: 2,3.5,8\n"
    "      --solve-pt         add where each chosen Al-in-hornblende "
    "barometer\n"
    "                         meets each thermometer: P, T and flags\n"
    "      --barometer LIST   the barometers --solve-pt and --plot use:\n"
    "                         HZ86, H87, JR89, S92, AS95 (the default), M16,\n"
    "                         or all\n"
    "      --plot FILE        draw a P-T diagram of the samples (.svg, .png,\n"
    "                         .pdf)\n"
    "      --plot-style STYLE lines: each sample's thermometer lines and\n"
    "                         barometer curves, named; summary: the solutions\n"
    "                         alone, numbered, with a key (the default beyond\n"
    "                         8 samples)\n"
    "\n"
    "Uncertainty (Monte Carlo), for --csv and --plot:\n"
    "      --mc N             draw N perturbed copies of each analysis and\n"
    "                         its plagioclase and run the whole chain on "
    "each:\n"
    "                         mean, sd and 2.5/50/97.5 percentiles of every\n"
    "                         temperature and solved P and T\n"
    "      --sigma LIST       1-sigma errors, relative with % or absolute:\n"
    "                         'SiO2=0.5%,Al2O3=0.02,Xab=0.01' (defaults:\n"
    "                         typical of microprobe analyses); a table's\n"
    "                         error columns (SiO2_err...) win\n"
    "      --seed S           the draws' seed (default 1994): the same seed\n"
    "                         gives the same numbers\n"
    "      --calibration-errors\n"
    "                         also draw the thermometers' (40 degC) and\n"
    "                         barometers' stated uncertainties\n"
    "      --check            write nothing; show which column feeds which\n"
    "                         value, and the notes\n"
    "  -q, --quiet            no notes on standard error\n"
    "\n"
    "Tables:\n"
    "      --format FORMAT    auto (by the file name, the default), text, or\n"
    "                         table (a .txt of comma-, semicolon- or tab-\n"
    "                         separated rows)\n"
    "      --sheet NAME       the workbook's sheet to read (the first one)\n"
    "      --decimal-comma    numbers are written 45,2 (automatic when\n"
    "                         semicolons separate the cells)\n"
    "      --pressure-column NAME\n"
    "                         the column that holds each analysis's pressure\n"
    "                         (kbar unless its heading says MPa or GPa)\n"
    "      --plag FILE        plagioclase analyses in a table of their own,\n"
    "                         paired with each amphibole of the same name\n"
    "      --pair-by COLUMN   pair by this column of both tables instead;\n"
    "                         a table whose Mineral (or Phase) column names\n"
    "                         each row's mineral pairs its amphibole rows\n"
    "                         with its plagioclase rows in the same ways\n"
    "      --all-pairs        pair every amphibole with every plagioclase (of\n"
    "                         the same COLUMN with --pair-by), saying how\n"
    "                         many pairs before the first\n"
    "      --max-pairs N      with --all-pairs, run up to N pairs (default\n"
    "                         1,000,000); an INPUT with more is refused\n"
    "\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Notes on what an INPUT really says (a heading that matches no oxide, an\n"
    "X(ab) above 1...) go to standard error as \"tavrix-batch: INPUT: note:\n"
    "TEXT\" and leave the exit status alone. A failing INPUT is reported as\n"
    "\"tavrix-batch: INPUT: MESSAGE\", followed by where and why, and the\n"
    "next INPUT is processed. An output (a report, -o, --csv, --xlsx, --plot)\n"
    "that would write over a file the run reads (an INPUT, --plag) or over\n"
    "another output refuses the whole run before anything is written. Exit\n"
    "status: 0 when every INPUT was processed, 1 when any failed, 2 when the\n"
    "command line is wrong or refused.\n";

namespace {

// Draws of one sample beyond this would only take memory and time.
constexpr std::uint64_t kMostDraws = 10'000'000;

// A whole number from `least` to `most`.
std::uint64_t parseCount(const std::string& text, std::string_view option,
                         std::uint64_t least, std::uint64_t most) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), last, value);
  if (text.empty() || error != std::errc() || stop != last || value < least ||
      value > most) {
    throw UsageError{"invalid " + std::string(option) + " '" + text +
                     "': give a whole number from " + std::to_string(least) +
                     " to " + std::to_string(most)};
  }
  return value;
}

thermometry::InputFormat parseFormat(const std::string& name) {
  using Format = thermometry::InputFormat;
  if (name == "auto") return Format::automatic;
  if (name == "text") return Format::text;
  if (name == "table") return Format::table;
  throw UsageError{"invalid --format '" + name + "': give auto, text or table"};
}

// "S92,AS95" or "all": each barometer once, in the order given.
std::vector<const thermometry::Barometer*> parseBarometers(
    const std::string& list) {
  std::vector<const thermometry::Barometer*> chosen;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, end - start);
    const auto selected = thermometry::selectBarometers(item);
    if (selected.empty()) {
      std::string known;
      for (const thermometry::Barometer& barometer :
           thermometry::barometers()) {
        known += std::string(barometer.code) + ", ";
      }
      throw UsageError{"unknown barometer '" + item +
                       "' in --barometer: give " + known + "or all"};
    }
    for (const thermometry::Barometer& barometer : selected) {
      if (std::find(chosen.begin(), chosen.end(), &barometer) == chosen.end()) {
        chosen.push_back(&barometer);
      }
    }
    if (end == list.size()) break;
    start = end + 1;
  }
  return chosen;
}

// Options are told apart by these codes: a short option's own letter,
// others above any character.
enum OptionCode : int {
  kInput = 1,  // an INPUT between the options (in order: "-" in kShort)
  kHelp = 'h',
  kOutput = 'o',
  kQuiet = 'q',
  kVersion = 256,
  kCheck,
  kSolvePt,
  kCalibrationErrors,
  kMc,
  kSeed,
  kSigma,
  kDecimalComma,
  kAllPairs,
  kMaxPairs,
  kFormat,
  kSheet,
  kPlag,
  kPairBy,
  kPressureColumn,
  kBarometer,
  kPlot,
  kPlotStyle,
  kCsv,
  kXlsx,
  kPressure,
};

// "-": every INPUT comes back in its place, so options may follow inputs
// and nothing is reordered; ":": a missing value is ours to tell.
constexpr char kShort[] = "-:ho:q";

constexpr option kLong[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"quiet", no_argument, nullptr, kQuiet},
    {"check", no_argument, nullptr, kCheck},
    {"output", required_argument, nullptr, kOutput},
    {"csv", required_argument, nullptr, kCsv},
    {"xlsx", required_argument, nullptr, kXlsx},
    {"pressure", required_argument, nullptr, kPressure},
    {"solve-pt", no_argument, nullptr, kSolvePt},
    {"barometer", required_argument, nullptr, kBarometer},
    {"plot", required_argument, nullptr, kPlot},
    {"plot-style", required_argument, nullptr, kPlotStyle},
    {"mc", required_argument, nullptr, kMc},
    {"sigma", required_argument, nullptr, kSigma},
    {"seed", required_argument, nullptr, kSeed},
    {"calibration-errors", no_argument, nullptr, kCalibrationErrors},
    {"format", required_argument, nullptr, kFormat},
    {"sheet", required_argument, nullptr, kSheet},
    {"decimal-comma", no_argument, nullptr, kDecimalComma},
    {"pressure-column", required_argument, nullptr, kPressureColumn},
    {"plag", required_argument, nullptr, kPlag},
    {"pair-by", required_argument, nullptr, kPairBy},
    {"all-pairs", no_argument, nullptr, kAllPairs},
    {"max-pairs", required_argument, nullptr, kMaxPairs},
    {nullptr, 0, nullptr, 0},
};

const option* longOptionOf(int code) {
  for (const option* entry = kLong; entry->name != nullptr; ++entry) {
    if (entry->val == code) return entry;
  }
  return nullptr;
}

// getopt_long takes any unambiguous beginning of a long option ("--out");
// only whole names are options here, so that an option added later cannot
// change what a script's shortened one means.
bool spelledInFull(std::string_view argument, int code) {
  if (!argument.starts_with("--")) return true;  // a short option
  const option* entry = longOptionOf(code);
  const std::string_view name = argument.substr(2, argument.find('=') - 2);
  return entry != nullptr && name == entry->name;
}

// What the checks of the whole command line need beyond the options.
struct Given {
  bool sigma = false;
  bool maxPairs = false;
};

// What to write and how to tell. False for an option of another kind.
bool applyOutputOption(int code, const std::string& value, Options& options) {
  switch (code) {
    case kInput:
      options.inputs.push_back(value);
      return true;
    case kHelp:
      options.help = true;
      return true;
    case kVersion:
      options.version = true;
      return true;
    case kQuiet:
      options.quiet = true;
      return true;
    case kCheck:
      options.check = true;
      return true;
    case kOutput:
      options.output = value;
      return true;
    case kCsv:
      options.csv = value;
      return true;
    case kXlsx:
      options.xlsx = value;
      return true;
    case kPlot:
      options.plot = value;
      return true;
    case kPlotStyle:
      if (value != "lines" && value != "summary") {
        throw UsageError{"--plot-style takes lines or summary, not '" + value +
                         "'"};
      }
      options.plotStyle = value;
      return true;
    default:
      return false;
  }
}

// What to compute: the table's columns, the barometers, the draws.
bool applyComputingOption(int code, const std::string& value, Options& options,
                          Given& given) {
  switch (code) {
    case kSolvePt:
      options.table.solvePressureTemperature = true;
      return true;
    case kPressure: {
      std::vector<double>& pressures = options.table.evaluation.extraPressures;
      const std::vector<double> more = parsePressures(value);
      pressures.insert(pressures.end(), more.begin(), more.end());
      return true;
    }
    case kBarometer:
      options.barometers = parseBarometers(value);
      return true;
    case kMc:
      options.monteCarloDraws = parseCount(value, "--mc", 1, kMostDraws);
      return true;
    case kSeed:
      options.monteCarlo.seed = parseCount(value, "--seed", 0, UINT64_MAX);
      return true;
    case kSigma:
      given.sigma = true;
      try {
        thermometry::parseAnalyticalErrors(value, options.monteCarlo.errors);
      } catch (const thermometry::InOutError& error) {
        throw UsageError{std::string("--sigma: ") + error.what()};
      }
      return true;
    case kCalibrationErrors:
      options.monteCarlo.calibrationErrors = true;
      return true;
    default:
      return false;
  }
}

// How to read the inputs and pair them.
bool applyReadingOption(int code, const std::string& value, Options& options,
                        Given& given) {
  thermometry::InputOptions& reading = options.reading;
  switch (code) {
    case kFormat:
      reading.format = parseFormat(value);
      return true;
    case kSheet:
      reading.table.xlsx.sheet = value;
      return true;
    case kDecimalComma:
      reading.table.analysis.decimalMark = tables::DecimalMark::comma;
      return true;
    case kPressureColumn:
      reading.table.analysis.pressureColumn = value;
      return true;
    case kPlag:
      reading.plagioclaseFile = value;
      return true;
    case kPairBy:
      reading.table.analysis.pairColumn = value;
      return true;
    case kAllPairs:
      reading.allPairs = true;
      return true;
    case kMaxPairs:
      given.maxPairs = true;
      options.mostPairs = parseCount(value, "--max-pairs", 1, UINT64_MAX);
      return true;
    default:
      return false;
  }
}

// The options that go together, and those that do not, checked in this
// order: the first mistake is the one told.
void checkInputs(const Options& options) {
  if (options.inputs.empty()) throw UsageError{"no input file given"};
  if (!options.output.empty() && options.inputs.size() > 1) {
    throw UsageError{"-o takes one input file only"};
  }
  if (options.check && (!options.output.empty() || !options.csv.empty() ||
                        !options.xlsx.empty() || !options.plot.empty())) {
    throw UsageError{"--check writes no report, no table and no diagram"};
  }
}

void checkPairing(const Options& options, const Given& given) {
  // Without --plag, --pair-by and --all-pairs pair the plagioclase rows of
  // a table whose column names each row's mineral.
  const thermometry::InputOptions& reading = options.reading;
  if (given.maxPairs && !reading.allPairs) {
    throw UsageError{"--max-pairs goes with --all-pairs"};
  }
}

void checkMonteCarlo(const Options& options, const Given& given) {
  const bool monteCarloOptions =
      given.sigma || options.monteCarlo.calibrationErrors ||
      options.monteCarlo.seed != thermometry::kDefaultMonteCarloSeed;
  if (monteCarloOptions && options.monteCarloDraws == 0) {
    throw UsageError{"--sigma, --seed and --calibration-errors go with --mc N"};
  }
  if (options.monteCarloDraws > 0 && options.csv.empty() &&
      options.xlsx.empty() && options.plot.empty()) {
    throw UsageError{
        "--mc adds columns to the table and ellipses to the diagram: give "
        "--csv FILE or --plot FILE as well"};
  }
}

void checkTable(const Options& options) {
  if (!options.barometers.empty() && !options.table.solvePressureTemperature &&
      options.plot.empty()) {
    throw UsageError{"--barometer chooses for --solve-pt and --plot"};
  }
  if (!options.plotStyle.empty() && options.plot.empty()) {
    throw UsageError{"--plot-style goes with --plot FILE"};
  }
  if (options.output == "-" && options.csv == "-") {
    throw UsageError{
        "the report and the table cannot both go to standard "
        "output"};
  }
  if (options.xlsx == "-" && (options.output == "-" || options.csv == "-")) {
    throw UsageError{
        "the workbook cannot go to standard output with the report or the "
        "table"};
  }
  if (options.csv.empty() && options.xlsx.empty() &&
      (!options.table.evaluation.extraPressures.empty() ||
       options.table.solvePressureTemperature)) {
    throw UsageError{
        "--pressure and --solve-pt add columns to the table: "
        "give --csv FILE as well"};
  }
}

// What the run computes follows from what it shows.
void settleEvaluation(Options& options) {
  // The run solves what the table, the diagram and the draws show: the
  // barometers chosen, or Anderson & Smith (1995).
  if (options.table.solvePressureTemperature || !options.plot.empty() ||
      options.monteCarloDraws > 0) {
    options.table.evaluation.barometers =
        thermometry::barometersOrDefault(options.barometers);
  }
  // The draws evaluate what the table and the diagram show.
  options.monteCarlo.draws = options.monteCarloDraws;
  options.monteCarlo.evaluation = options.table.evaluation;
}

}  // namespace

std::vector<double> parsePressures(const std::string& list) {
  std::vector<double> pressures;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string_view item(list.data() + start, end - start);
    double value = 0;
    const char* last = item.data() + item.size();
    const auto [stop, error] =
        std::from_chars(item.data(), last, value, std::chars_format::fixed);
    const bool plainNumber = !item.empty() && item.front() != '-' &&
                             item.front() != '+' && error == std::errc() &&
                             stop == last && std::isfinite(value);
    if (!plainNumber) {
      throw UsageError{"invalid pressure '" + std::string(item) +
                       "' in --pressure: give kbar as numbers of 0 or more, "
                       "separated by commas (2,3.5,8)"};
    }
    thermometry::addExtraPressure(pressures, value);
    if (end == list.size()) break;
    start = end + 1;
  }
  return pressures;
}

Options parseArguments(int argc, const char* const* argv) {
  Options options;
  Given given;
  // getopt_long keeps its place in globals: 0 starts it afresh.
  optind = 0;
  opterr = 0;
  // With "-" first in kShort, getopt_long reorders nothing.
  char* const* arguments = const_cast<char* const*>(argv);
  for (;;) {
    // The argument being read: getopt_long starts at 1 and reads one
    // argument (or a group of short options) per call.
    const int at = std::max(optind, 1);
    const std::string_view argument = at < argc ? argv[at] : "";
    const int code = getopt_long(argc, arguments, kShort, kLong, nullptr);
    if (code == -1) break;
    if (code == '?' || !spelledInFull(argument, code == ':' ? optopt : code)) {
      throw UsageError{"unknown option '" + std::string(argument) + "'"};
    }
    if (code == ':') {
      const option* entry = longOptionOf(optopt);
      throw UsageError{"option '" +
                       (argument.starts_with("--") && entry != nullptr
                            ? "--" + std::string(entry->name)
                            : "-" + std::string(1, static_cast<char>(optopt))) +
                       "' needs a value"};
    }
    std::string value = optarg != nullptr ? optarg : "";
    // "-o=FILE" has always meant FILE.
    if (code == kOutput && argument.starts_with("-o=")) value.erase(0, 1);
    if (!applyOutputOption(code, value, options) &&
        !applyComputingOption(code, value, options, given)) {
      applyReadingOption(code, value, options, given);
    }
  }
  // After "--", every argument is an INPUT.
  for (int i = optind; i < argc; ++i) options.inputs.emplace_back(argv[i]);
  if (options.help || options.version) return options;
  checkInputs(options);
  checkPairing(options, given);
  checkMonteCarlo(options, given);
  checkTable(options);
  settleEvaluation(options);
  return options;
}
