// One batch run: a source of analyses into a report, with observers that see
// each evaluated sample; and one input file into its report, as every front
// end runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/analysis_source.h"
#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "readers/text/text_reader.h"
#include "science/formula.h"
#include "science/thermometers.h"

namespace thermometry {

struct BatchRun;

// Told after each sample's block has been written (extra outputs, progress).
class SampleObserver {
 public:
  virtual ~SampleObserver() = default;
  virtual void sampleWritten(const BatchRun& run) = 0;
};

class MonteCarlo;
struct MonteCarloResult;

// One run from an open input file to an open, empty report file, with the
// working records it overwrites sample after sample.
struct BatchRun {
  InputFile input;
  OutputFile output;
  // When set, the samples come from here instead of the text in `input`.
  std::unique_ptr<SampleSource> source;
  bool headerPending = false;
  bool endOfInput = false;

  OxideTable oxideTable;
  ColumnMap columnMap{};
  SampleRecord sample;
  CationSet cations;
  ThermometerResult result;
  SampleObserver* observer = nullptr;
  NoteList notes;  // what the input really said; the report is unchanged
  ColumnHeadings headings;
  std::vector<ColumnUse> columnUses;

  // When set, each sample's uncertainty is drawn (monte_carlo.h) before it
  // is evaluated, into `monteCarloResult`, which observers then read.
  MonteCarlo* monteCarlo = nullptr;
  MonteCarloResult* monteCarloResult = nullptr;
  std::uint64_t sampleIndex = 0;  // the sample's position in the run
};

// Writes the whole report and closes both files. On an error the output is
// flushed and both files are closed before the error is raised. A run with
// no observer and no Monte Carlo may format and write its blocks on a
// second thread (report_pipeline.h), always stopped before runBatch returns
// or raises; observers are told on the calling thread.
void runBatch(BatchRun& run);

// The report path that stands for standard output.
inline constexpr std::string_view kStandardOutputPath = "-";

// How a report file is created: createReportFile, or a test's device.
using ReportCreator = std::function<OutputFile(
    const std::string& path, std::span<const FileIdentity> protectedFiles)>;

// The samples of an input file that is not in the text format; nullptr for
// one that is. Notes on the input go to `notes`.
using SourceOpener = std::function<std::unique_ptr<SampleSource>(
    const std::string& path, NoteList& notes)>;

// One input file into its report.
struct ReportRequest {
  std::string inputPath;
  std::string reportPath;  // empty: beside the input; "-": standard output
  std::vector<FileIdentity> protectedFiles;  // never emptied, besides the input
  ReportCreator createReport;                // empty: createReportFile
  SourceOpener openSource;                   // empty: the text format only
};

// Opens the input, names the report (deriveReportPath unless given),
// refuses a report that is the input or another protected file, creates
// the report and runs the batch with `run`'s observer. Returns the report's
// path. Raises the first failure, with both files closed.
std::string runInputFile(BatchRun& run, const ReportRequest& request);

// The first half of runInputFile: the same opening, naming and refusal,
// without running the batch, for a front end that runs it elsewhere (the
// window runs it on a worker thread once both files are open). Returns the
// report's path; on a failure neither file is left open.
std::string openRunFiles(BatchRun& run, const ReportRequest& request);

}  // namespace thermometry
