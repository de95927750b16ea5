#include "python/run_calls.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "base/inout_error.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "readers/open_input.h"
#include "readers/tables/open_table.h"
#include "readers/tables/sample_source.h"
#include "run/run_batch.h"
#include "science/barometers.h"
#include "science/evaluation.h"
#include "science/thermometers.h"
#include "uncertainty/analytical_errors.h"
#include "uncertainty/monte_carlo.h"

namespace pymodule {

namespace {

using thermometry::InputOptions;
using thermometry::NoteList;
using thermometry::OutputFile;
using thermometry::RunFiles;

// A report kept in memory, for report().
class TextSink final : public thermometry::ByteSink {
 public:
  explicit TextSink(std::string& text) : text_(text) {}
  void write(const unsigned char* data, std::size_t size) override {
    text_.append(reinterpret_cast<const char*>(data), size);
  }
  void close() override {}

 private:
  std::string& text_;
};

InputOptions readingOf(const CallOptions& options) {
  InputOptions reading;
  reading.plagioclaseFile = options.plagioclaseFile;
  reading.allPairs = options.allPairs;
  reading.table.analysis.pairColumn = options.pairColumn;
  if (reading.plagioclaseFile.empty() &&
      (reading.allPairs || !options.pairColumn.empty())) {
    throw OptionError{
        "pair_by and all_pairs pair with the plagioclase of plag=FILE"};
  }
  return reading;
}

// The input open, its report going into `report` (or nowhere). A file goes
// through the command line's own opening (its kind from its first bytes,
// --all-pairs counted, the report refused over what the run reads); a
// frame, as CSV bytes, through the table reader.
RunFiles openInput(const Input& input, const InputOptions& reading,
                   std::string* report, NoteList& notes) {
  const auto sink = [report] {
    return report != nullptr ? OutputFile(std::make_unique<TextSink>(*report))
                             : thermometry::outputToNothing();
  };
  if (input.frame == nullptr) {
    thermometry::ReportRequest request;
    request.inputPath = input.path;
    request.discardReport = report == nullptr;
    request.reading = reading;
    request.createReport = [&](const std::string&, auto) { return sink(); };
    return thermometry::openRunFiles(request, notes);
  }
  RunFiles files;
  files.source = tables::openTableSource(
      thermometry::InputFile(
          std::make_unique<FrameBytes>(*input.frame, input.rows)),
      tables::TableFormat::text, reading.table,
      // A frame is no file its own plagioclase rows could be read from.
      {reading.plagioclaseFile, reading.allPairs, std::string()}, notes);
  files.report = sink();
  return files;
}

// --pressure: kbar of 0 or more; one already there (the report's own 0, 5,
// 10 and 15, or a repeat) adds no column.
std::vector<double> extraPressures(const std::vector<double>& given) {
  std::vector<double> pressures;
  for (const double value : given) {
    if (!std::isfinite(value) || value < 0) {
      throw OptionError{"pressures are kbar, numbers of 0 or more"};
    }
    thermometry::addExtraPressure(pressures, value);
  }
  return pressures;
}

std::vector<const thermometry::Barometer*> chosenBarometers(
    const std::vector<std::string>& names) {
  std::vector<const thermometry::Barometer*> chosen;
  for (const std::string& name : names) {
    const auto selected = thermometry::selectBarometers(name);
    if (selected.empty()) {
      std::string known;
      for (const thermometry::Barometer& barometer :
           thermometry::barometers()) {
        known += std::string(barometer.code) + ", ";
      }
      throw OptionError{"unknown barometer '" + name + "': give " + known +
                        "or all"};
    }
    for (const thermometry::Barometer& barometer : selected) {
      if (std::find(chosen.begin(), chosen.end(), &barometer) == chosen.end()) {
        chosen.push_back(&barometer);
      }
    }
  }
  return chosen;
}

// A column of numbers filled by the caller.
TableColumn numberColumn(std::string name) {
  TableColumn column;
  column.name = std::move(name);
  return column;
}

double orNaN(const std::optional<double>& value) {
  return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

TableOutcome calculateTable(const Input& input, const CallOptions& options) {
  thermometry::ResultsTableOptions table;
  table.evaluation.extraPressures = extraPressures(options.pressures);
  table.solvePressureTemperature = options.solvePressureTemperature;
  const auto barometers = chosenBarometers(options.barometers);
  if (!barometers.empty() && !options.solvePressureTemperature &&
      options.draws == 0) {
    throw OptionError{"barometers choose for solve_pt and mc"};
  }
  if ((options.sigma || options.seed || options.calibrationErrors) &&
      options.draws == 0) {
    throw OptionError{"sigma, seed and calibration_errors go with mc"};
  }
  // The run solves what the table and the draws show: the barometers
  // chosen, or the table's own default.
  if (options.solvePressureTemperature || options.draws > 0) {
    table.evaluation.barometers = thermometry::barometersOrDefault(barometers);
  }
  std::optional<thermometry::MonteCarlo> monteCarlo;
  if (options.draws > 0) {
    thermometry::MonteCarloSettings settings;
    settings.draws = options.draws;
    if (options.seed) settings.seed = *options.seed;
    if (options.sigma) {
      try {
        thermometry::parseAnalyticalErrors(*options.sigma, settings.errors);
      } catch (const thermometry::InOutError& error) {
        throw OptionError{std::string("sigma: ") + error.what()};
      }
    }
    settings.calibrationErrors = options.calibrationErrors;
    settings.evaluation = table.evaluation;
    monteCarlo.emplace(settings);
    table.monteCarlo = &monteCarlo->settings();
  }
  const InputOptions reading = readingOf(options);

  TableColumns columns(table);
  thermometry::RunSettings settings;
  settings.evaluation = table.evaluation;
  settings.monteCarlo = monteCarlo ? &*monteCarlo : nullptr;
  settings.observers.push_back(&columns);
  NoteList notes;
  RunFiles files = openInput(input, reading, nullptr, notes);
  thermometry::runBatch(files, settings, notes);
  return {std::move(columns.columns()), columns.rows(), notes.all()};
}

ReportOutcome reportText(const Input& input) {
  ReportOutcome outcome;
  NoteList notes;
  RunFiles files = openInput(input, InputOptions{}, &outcome.text, notes);
  thermometry::runBatch(files, thermometry::RunSettings{}, notes);
  outcome.notes = notes.all();
  return outcome;
}

ReadOutcome readAnalyses(const Input& input, const CallOptions& options) {
  NoteList notes;
  RunFiles files = openInput(input, readingOf(options), nullptr, notes);
  ReadOutcome outcome;
  TableColumn name;
  name.name = "sample";
  name.isText = true;
  std::vector<TableColumn> oxides;
  for (int slot = 1; slot <= thermometry::kOxideCount; ++slot) {
    oxides.push_back(numberColumn(std::string(thermometry::kOxideNames[slot])));
  }
  TableColumn xab = numberColumn("Xab"), xan = numberColumn("Xan"),
              xor_ = numberColumn("Xor"), pressure = numberColumn("P_kbar"),
              total = numberColumn("oxide_total_wt_pct"),
              line = numberColumn("line");
  TableColumn source;
  source.name = "plagioclase_source";
  source.isText = true;
  thermometry::SampleRecord sample;
  try {
    while (files.source->nextSample(sample)) {
      name.texts.push_back(sample.name);
      name.present.push_back(true);
      for (int slot = 1; slot <= thermometry::kOxideCount; ++slot) {
        oxides[slot - 1].numbers.push_back(sample.wt[slot]);
      }
      xab.numbers.push_back(sample.xab);
      xan.numbers.push_back(orNaN(sample.xan));
      xor_.numbers.push_back(orNaN(sample.xOr));
      pressure.numbers.push_back(orNaN(sample.pressure));
      total.numbers.push_back(sample.oxideTotal);
      line.numbers.push_back(static_cast<double>(sample.line));
      using thermometry::PlagioclaseSource;
      // The words of the results table's column of the same name.
      source.texts.push_back(
          sample.plagioclase == PlagioclaseSource::kGiven    ? "given"
          : sample.plagioclase == PlagioclaseSource::kOxides ? "oxides"
                                                             : "1 - X(ab)");
      source.present.push_back(true);
      ++outcome.rows;
    }
    outcome.columnUses = files.source->columnUses();
    files.source->close();
  } catch (...) {
    files.source->closeQuietly();
    throw;
  }
  outcome.columns.push_back(std::move(name));
  for (TableColumn& oxide : oxides) outcome.columns.push_back(std::move(oxide));
  for (TableColumn* column :
       {&xab, &xan, &xor_, &source, &pressure, &total, &line}) {
    outcome.columns.push_back(std::move(*column));
  }
  outcome.notes = notes.all();
  return outcome;
}

}  // namespace pymodule
