// tavrix-batch: writes the hornblende-plagioclase temperature report of each
// input file, as the window's Run command does, without a display; and, on
// request, the results of all inputs as one CSV table or Excel workbook.
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/pt_diagram_collector.h"
#include "cli/run_files.h"
#include "cli/table_file.h"
#include "cli/table_sinks.h"
#include "files/byte_files.h"
#include "plot/plot_error.h"
#include "plot/pt_diagram_file.h"
#include "run/run_batch.h"
#include "science/barometers.h"
#include "science/holland_blundy_1994.h"
#include "uncertainty/monte_carlo.h"
#include "workbook/results_workbook.h"

namespace {

// What a run feeds besides its report; each may be absent.
struct RunOutputs {
  thermometry::SampleObserver* table = nullptr;
  thermometry::SampleObserver* diagram = nullptr;
  thermometry::MonteCarlo* monteCarlo = nullptr;
  thermometry::FileIdentity tableFile;
  thermometry::SampleObserver* workbookTable = nullptr;
  thermometry::ResultsWorkbook* workbook = nullptr;  // for notes and columns
  thermometry::FileIdentity workbookFile;
};

thermometry::ReportRequest requestFor(const std::string& inputPath,
                                      const Options& options,
                                      const RunOutputs& outputs) {
  thermometry::ReportRequest request;
  request.inputPath = inputPath;
  request.reportPath = options.output;
  request.discardReport = options.check;
  request.protectedFiles.push_back(
      {outputs.tableFile, "the table file (--csv)"});
  request.protectedFiles.push_back(
      {outputs.workbookFile, "the workbook (--xlsx)"});
  request.reading = options.reading;
  request.mostPairs = options.mostPairs;
  return request;
}

// An input's notes and column map, for the workbook's sheets of them.
void addToWorkbook(thermometry::ResultsWorkbook& workbook,
                   const std::string& inputPath,
                   const thermometry::NoteList& notes,
                   const std::vector<thermometry::ColumnUse>& columns) {
  for (const thermometry::Note& note : notes.all()) {
    workbook.addNote({inputPath, note.aboutSample ? note.line : 0,
                      note.aboutSample ? note.sample : std::string(),
                      note.text});
  }
  for (const thermometry::ColumnUse& use : columns) {
    workbook.addColumnUse(inputPath, use.heading, use.use);
  }
}

// One input to its report, telling the outputs about every sample; its
// notes and its failure on standard error. False when it failed.
bool processInput(const std::string& inputPath, const Options& options,
                  const RunOutputs& outputs) {
  using namespace thermometry;
  const ReportRequest request = requestFor(inputPath, options, outputs);
  std::optional<ProgressMeter> progress;
  if (ProgressMeter::wanted(inputPath, options.output == kStandardOutputPath)) {
    progress.emplace(stderr, inputPath);
  }
  RunSettings settings;
  settings.evaluation = options.table.evaluation;
  settings.monteCarlo = outputs.monteCarlo;
  for (SampleObserver* observer :
       {outputs.table, outputs.workbookTable, outputs.diagram,
        progress ? static_cast<SampleObserver*>(&*progress) : nullptr}) {
    if (observer != nullptr) settings.observers.push_back(observer);
  }
  NoteList notes;
  std::size_t notesShown = 0;
  std::vector<ColumnUse> columns;
  // What the input said comes first, then what went wrong.
  const auto tell = [&] {
    progress.reset();
    if (options.check) printColumns(inputPath, columns);
    if (!options.quiet) printNotes(inputPath, notes, notesShown);
    if (outputs.workbook != nullptr) {
      addToWorkbook(*outputs.workbook, inputPath, notes, columns);
    }
  };
  try {
    RunFiles files = openRunFiles(request, notes);
    // What the opening found (how many pairs --all-pairs makes) is told
    // before the run, which may be long.
    if (!options.quiet) notesShown = printNotes(inputPath, notes);
    try {
      runBatch(files, settings, notes);
    } catch (...) {
      columns = files.source->columnUses();
      throw;
    }
    columns = files.source->columnUses();
  } catch (const std::exception& error) {
    tell();
    const std::string report = reportPathOf(request);
    printFailure(inputPath, error,
                 report == kStandardOutputPath ? "standard output" : report);
    return false;
  }
  tell();
  return true;
}

// Opens a table's file (--csv, --xlsx); refuses one that is an input file.
thermometry::OutputFile openTableFile(const std::string& path,
                                      const Options& options) {
  using namespace thermometry;
  if (path == "-") return outputToStandardOutput();
  std::vector<FileIdentity> inputs;
  for (const std::string& input : options.inputs) {
    inputs.push_back(identityOfPath(input));
  }
  return createReportFile(path, inputs);
}

// The command line as given, each argument with a space or a quote in
// single quotes.
std::string commandLine(int argc, const char* const* argv) {
  std::string line = kProgram;
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument(argv[at]);
    line += ' ';
    if (argument.find_first_of(" '\"") == std::string_view::npos) {
      line += argument;
      continue;
    }
    line += '\'';
    for (const char c : argument) {
      if (c == '\'') {
        line += "'\\''";
      } else {
        line += c;
      }
    }
    line += '\'';
  }
  return line;
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// The workbook and its sheet of settings: what made it, how, when, and the
// papers whose equations gave its numbers.
std::unique_ptr<thermometry::ResultsWorkbook> openWorkbook(
    const Options& options, int argc, const char* const* argv) {
  using namespace thermometry;
  auto workbook =
      std::make_unique<ResultsWorkbook>(openTableFile(options.xlsx, options));
  workbook->addSetting("program", std::string(kProgram) + " " + TAVRIX_VERSION);
  workbook->addSetting("command line", commandLine(argc, argv));
  workbook->addSetting("date", utcNow());
  workbook->addSetting("paper", std::string(holland_blundy_1994::kReference));
  for (const Barometer* barometer : options.table.evaluation.barometers) {
    workbook->addSetting("paper", std::string(barometer->reference));
  }
  return workbook;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = parseArguments(argc, argv);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n",
                 kProgram, error.message.c_str(), kProgram);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (options.version) {
    std::printf("%s %s\n", kProgram, TAVRIX_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Before anything is opened for writing: no output over a file the run
  // reads, nor over another output.
  if (const auto clash = findClash(runFiles(options))) {
    std::fprintf(stderr, "%s: %s\n", kProgram, clash->c_str());
    return 2;
  }

  // A diagram that cannot be drawn is refused before any file is written.
  if (!options.plot.empty()) {
    try {
      plot::checkPtDiagramFile(options.plot);
    } catch (const plot::PlotError& error) {
      printFailure(options.plot, error);
      return 1;
    }
  }

  // Drawn before each sample is evaluated, read by the table and the
  // diagram.
  std::optional<thermometry::MonteCarlo> monteCarlo;
  if (options.monteCarloDraws > 0) {
    monteCarlo.emplace(options.monteCarlo);
    options.table.monteCarlo = &monteCarlo->settings();
  }

  std::optional<TableFile> table;
  if (!options.csv.empty()) {
    try {
      table.emplace(openTableFile(options.csv, options), options.table);
    } catch (const std::exception& error) {
      printFailure(options.csv, error);
      return 1;
    }
    table->writeHeader();
  }
  std::optional<TableFile> workbookTable;
  thermometry::ResultsWorkbook* workbook = nullptr;
  if (!options.xlsx.empty()) {
    try {
      auto opened = openWorkbook(options, argc, argv);
      workbook = opened.get();
      workbookTable.emplace(workbookSink(std::move(opened)), options.table);
    } catch (const std::exception& error) {
      printFailure(options.xlsx, error);
      return 1;
    }
    workbookTable->writeHeader();
  }
  std::optional<PtDiagramCollector> diagram;
  if (!options.plot.empty()) {
    diagram.emplace(options.table.evaluation.barometers,
                    options.plotStyle == "lines"     ? plot::PtView::lines
                    : options.plotStyle == "summary" ? plot::PtView::summary
                                                     : plot::PtView::automatic);
  }
  RunOutputs outputs;
  outputs.table = table ? &*table : nullptr;
  outputs.diagram = diagram ? &*diagram : nullptr;
  outputs.monteCarlo = monteCarlo ? &*monteCarlo : nullptr;
  outputs.tableFile = table ? table->identity() : thermometry::FileIdentity{};
  outputs.workbookTable = workbookTable ? &*workbookTable : nullptr;
  outputs.workbook = workbook;
  outputs.workbookFile =
      workbookTable ? workbookTable->identity() : thermometry::FileIdentity{};

  // Each table's failure is told once, under its file's name.
  struct TableOutput {
    TableFile* table;
    const std::string& path;
    bool failureShown = false;
  };
  std::vector<TableOutput> tables;
  if (table) tables.push_back({&*table, options.csv});
  if (workbookTable) tables.push_back({&*workbookTable, options.xlsx});
  bool anyFailed = false;
  for (const std::string& input : options.inputs) {
    if (!processInput(input, options, outputs)) {
      anyFailed = true;
    }
    for (TableOutput& output : tables) {
      output.table->finishInput();
      if (output.table->failed() && !output.failureShown) {
        printFailure(output.path, output.table->error());
        output.failureShown = anyFailed = true;
      }
    }
  }
  for (TableOutput& output : tables) {
    output.table->close();
    if (output.table->failed() && !output.failureShown) {
      printFailure(output.path, output.table->error());
      anyFailed = true;
    }
  }
  if (diagram) {
    try {
      plot::writePtDiagramFile(diagram->diagram(), options.plot);
    } catch (const plot::PlotError& error) {
      printFailure(options.plot,
                   error.osError() != 0
                       ? thermometry::messageForErrno(error.osError())
                       : std::string(error.what()));
      anyFailed = true;
    }
  }
  return anyFailed ? 1 : 0;
}
