// Parsing the command line of tavrix-batch.
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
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
    "\n"
    "Uncertainty (Monte Carlo), for --csv and --plot:\n"
    "      --mc N             draw N perturbed copies of each analysis and\n"
    "                         its plagioclase and run the whole chain on "
    "each:\n"
    "                         mean, sd and 2.5/50/97.5 percentiles of every\n"
    "                         temperature and solved P and T\n"
    "      --sigma LIST       1-sigma errors, relative with %% or absolute:\n"
    "                         'SiO2=0.5%%,Al2O3=0.02,Xab=0.01' (defaults:\n"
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
    "      --pair-by COLUMN   pair by this column of both tables instead\n"
    "      --all-pairs        pair every amphibole with every plagioclase (of\n"
    "                         the same COLUMN with --pair-by)\n"
    "\n"
    "  -h, --help             show this help and exit\n"
    "      --version          show the version and exit\n"
    "\n"
    "Notes on what an INPUT really says (a heading that matches no oxide, an\n"
    "X(ab) above 1...) go to standard error as \"tavrix-batch: INPUT: note:\n"
    "TEXT\" and leave the exit status alone. A failing INPUT is reported as\n"
    "\"tavrix-batch: INPUT: MESSAGE\", followed by where and why, and the\n"
    "next INPUT is processed. Exit status: 0 when every INPUT was processed,\n"
    "1 when any failed, 2 when the command line is wrong.\n";

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool optionValue(std::string_view argument, std::string_view name, int& i,
                 int argc, const char* const* argv, std::string& value) {
  if (argument == name) {
    if (i + 1 == argc) {
      throw UsageError{"option '" + std::string(name) + "' needs a value"};
    }
    value = argv[++i];
    return true;
  }
  if (argument.size() > name.size() && argument.starts_with(name) &&
      argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    return true;
  }
  return false;
}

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
    const bool known =
        std::find(pressures.begin(), pressures.end(), value) !=
            pressures.end() ||
        std::find(thermometry::kReportPressuresKbar.begin(),
                  thermometry::kReportPressuresKbar.end(),
                  value) != thermometry::kReportPressuresKbar.end();
    if (!known) pressures.push_back(value);
    if (end == list.size()) break;
    start = end + 1;
  }
  return pressures;
}

Options parseArguments(int argc, const char* const* argv) {
  Options options;
  bool sigmaGiven = false;
  bool onlyInputs = false;
  std::string value;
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
    } else if (argument == "-q" || argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--check") {
      options.check = true;
    } else if (argument == "--solve-pt") {
      options.table.solvePressureTemperature = true;
    } else if (argument == "--calibration-errors") {
      options.monteCarlo.calibrationErrors = true;
    } else if (optionValue(argument, "--mc", i, argc, argv, value)) {
      options.monteCarloDraws = parseCount(value, "--mc", 1, kMostDraws);
    } else if (optionValue(argument, "--seed", i, argc, argv, value)) {
      options.monteCarlo.seed = parseCount(value, "--seed", 0, UINT64_MAX);
    } else if (optionValue(argument, "--sigma", i, argc, argv, value)) {
      sigmaGiven = true;
      try {
        thermometry::parseAnalyticalErrors(value, options.monteCarlo.errors);
      } catch (const thermometry::InOutError& error) {
        throw UsageError{std::string("--sigma: ") + error.what()};
      }
    } else if (argument == "--decimal-comma") {
      options.reading.table.analysis.decimalMark = tables::DecimalMark::comma;
    } else if (argument == "--all-pairs") {
      options.reading.allPairs = true;
    } else if (optionValue(argument, "--format", i, argc, argv, value)) {
      options.reading.format = parseFormat(value);
    } else if (optionValue(argument, "--sheet", i, argc, argv, value)) {
      options.reading.table.xlsx.sheet = value;
    } else if (optionValue(argument, "--plag", i, argc, argv, value)) {
      options.reading.plagioclaseFile = value;
    } else if (optionValue(argument, "--pair-by", i, argc, argv, value)) {
      options.reading.table.analysis.pairColumn = value;
    } else if (optionValue(argument, "--pressure-column", i, argc, argv,
                           value)) {
      options.reading.table.analysis.pressureColumn = value;
    } else if (optionValue(argument, "--barometer", i, argc, argv, value)) {
      options.barometers = parseBarometers(value);
    } else if (optionValue(argument, "--plot", i, argc, argv, value)) {
      options.plot = value;
    } else if (optionValue(argument, "--output", i, argc, argv, value) ||
               optionValue(argument, "-o", i, argc, argv, value)) {
      options.output = value;
    } else if (argument.starts_with("-o") && argument.size() > 2) {
      options.output = argument.substr(2);
    } else if (optionValue(argument, "--csv", i, argc, argv, value)) {
      options.csv = value;
    } else if (optionValue(argument, "--pressure", i, argc, argv, value)) {
      std::vector<double>& pressures = options.table.evaluation.extraPressures;
      const std::vector<double> more = parsePressures(value);
      pressures.insert(pressures.end(), more.begin(), more.end());
    } else {
      throw UsageError{"unknown option '" + std::string(argument) + "'"};
    }
  }
  if (options.help || options.version) return options;
  if (options.inputs.empty()) throw UsageError{"no input file given"};
  if (!options.output.empty() && options.inputs.size() > 1) {
    throw UsageError{"-o takes one input file only"};
  }
  if (options.check && (!options.output.empty() || !options.csv.empty() ||
                        !options.plot.empty())) {
    throw UsageError{"--check writes no report, no table and no diagram"};
  }
  const thermometry::InputOptions& reading = options.reading;
  if (reading.plagioclaseFile.empty() &&
      (reading.allPairs || !reading.table.analysis.pairColumn.empty())) {
    throw UsageError{
        "--pair-by and --all-pairs pair with the plagioclase of --plag FILE"};
  }
  const bool monteCarloOptions =
      sigmaGiven || options.monteCarlo.calibrationErrors ||
      options.monteCarlo.seed != thermometry::kDefaultMonteCarloSeed;
  if (monteCarloOptions && options.monteCarloDraws == 0) {
    throw UsageError{"--sigma, --seed and --calibration-errors go with --mc N"};
  }
  if (options.monteCarloDraws > 0 && options.csv.empty() &&
      options.plot.empty()) {
    throw UsageError{
        "--mc adds columns to the table and ellipses to the diagram: give "
        "--csv FILE or --plot FILE as well"};
  }
  if (!options.barometers.empty() && !options.table.solvePressureTemperature &&
      options.plot.empty()) {
    throw UsageError{"--barometer chooses for --solve-pt and --plot"};
  }
  if (options.output == "-" && options.csv == "-") {
    throw UsageError{
        "the report and the table cannot both go to standard "
        "output"};
  }
  if (options.csv.empty() &&
      (!options.table.evaluation.extraPressures.empty() ||
       options.table.solvePressureTemperature)) {
    throw UsageError{
        "--pressure and --solve-pt add columns to the table: "
        "give --csv FILE as well"};
  }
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
  return options;
}
