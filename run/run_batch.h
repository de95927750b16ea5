// One batch run: the analyses of a source, each evaluated once, written as
// the report's blocks and told to the observers; and one input file into
// its report, as every front end runs it.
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
#include "files/byte_files.h"
#include "outputs/sample_observer.h"
#include "readers/open_input.h"
#include "readers/tables/sample_source.h"
#include "science/evaluation.h"

namespace thermometry {

class MonteCarlo;

// What a run computes and who sees it.
struct RunSettings {
  // Beyond the report's: the extra pressures and the barometers the
  // observers show.
  EvaluationSettings evaluation;
  // When set, each sample's uncertainty is drawn through the whole chain.
  MonteCarlo* monteCarlo = nullptr;
  // Told of each sample after its block, in order, on the calling thread.
  std::vector<SampleObserver*> observers;
};

// The two files of one input's run, open.
struct RunFiles {
  std::unique_ptr<SampleSource> source;
  OutputFile report;
  std::string reportPath;
};

// Writes the whole report of `files.source` into `files.report` and closes
// both. On an error the report is flushed and both files are closed before
// the error is raised: the blocks of the samples before the failure stay.
// `notes` is the list the source writes its notes to. A run with no
// observer and no Monte Carlo may evaluate and write its blocks on a second
// thread (report_pipeline.h), always stopped before runBatch returns or
// raises, with the same bytes, notes and first failure.
void runBatch(RunFiles& files, const RunSettings& settings, NoteList& notes);

// The report path that stands for standard output.
inline constexpr std::string_view kStandardOutputPath = "-";

// How a report file is created: createReportFile, or a test's device.
using ReportCreator = std::function<OutputFile(
    const std::string& path, std::span<const FileIdentity> protectedFiles)>;

// A file that a report must never be written into, and what it is to the
// run, for the message: "the table file (--csv)".
struct ProtectedFile {
  FileIdentity identity;
  std::string description;
};

// One input file into its report.
struct ReportRequest {
  std::string inputPath;
  std::string reportPath;  // empty: beside the input; "-": standard output
  // Read and evaluate only (--check): no report is named or created.
  bool discardReport = false;
  std::vector<ProtectedFile> protectedFiles;  // besides the input
  ReportCreator createReport;                 // empty: createReportFile
  InputOptions reading;                       // how the input is read
  // With reading.allPairs: more pairs than this are refused.
  std::uint64_t mostPairs = tables::kMostPairsByDefault;
};

// The report's path: as given, or deriveReportPath beside the input; empty
// when the report is discarded.
std::string reportPathOf(const ReportRequest& request);

// Opens the input once (its kind from its first bytes); with --all-pairs,
// counts the pairs, says how many in a note and refuses more than
// `mostPairs`; names the report (reportPathOf), refuses a report that is
// the input, the plagioclase table or a protected file, naming the report
// and why, and creates it. Notes on the input go to `notes`. Raises the first
// failure with neither file left open, and before any file is created when the
// failure is a refusal. A failure the source finds only after it gave samples
// (a damaged workbook member) says in its detail how many were read and where
// their blocks went.
RunFiles openRunFiles(const ReportRequest& request, NoteList& notes);

// openRunFiles, then runBatch. Returns the report's path.
std::string runInputFile(const ReportRequest& request,
                         const RunSettings& settings, NoteList& notes);

}  // namespace thermometry
