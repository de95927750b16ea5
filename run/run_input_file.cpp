// One input file into its report, as every front end runs it: the same
// opening order, the same report name, the same refusal to write over what
// the run reads, whatever the front end.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/inout_error.h"
#include "files/report_path.h"
#include "files/same_file.h"
#include "readers/input_kind.h"
#include "readers/tables/open_table.h"
#include "run/run_batch.h"

namespace thermometry {

namespace {

std::string plural(std::uint64_t count, const char* one, const char* many) {
  return groupedCount(static_cast<long>(count)) + " " +
         (count == 1 ? one : many);
}

// --all-pairs: how many pairs, said before the first is evaluated, and
// refused beyond the bound.
void countPairs(const ReportRequest& request, NoteList& notes) {
  const InputOptions& reading = request.reading;
  if (!reading.allPairs) return;
  InputFile input = openInputFile(request.inputPath);
  const InputKind kind = identifyInput(
      request.inputPath, tables::firstBytes(input), reading.format);
  // The text format has no plagioclase table to pair with.
  if (kind == InputKind::text) return;
  const tables::PairCount count = tables::countPairs(
      std::move(input), request.inputPath,
      kind == InputKind::workbook ? tables::TableFormat::workbook
                                  : tables::TableFormat::text,
      reading.table,
      {reading.plagioclaseFile, reading.allPairs, request.inputPath});
  if (!count.paired) return;  // no plagioclase rows of its own to pair
  const std::string& column = reading.table.analysis.pairColumn;
  const std::string what = plural(count.pairs, "pair", "pairs") + " of " +
                           plural(count.amphiboles, "amphibole", "amphiboles") +
                           " and " +
                           plural(count.plagioclases, "plagioclase analysis",
                                  "plagioclase analyses") +
                           (column.empty() ? "" : " of the same " + column);
  if (count.pairs > request.mostPairs) {
    throw InOutError("Too many pairs")
        .setDetail("--all-pairs would make " + what + ", more than " +
                   groupedCount(static_cast<long>(request.mostPairs)) +
                   ": give --max-pairs " + std::to_string(count.pairs) +
                   " to run them all");
  }
  notes.addFileNote("--all-pairs makes " + what);
}

// The report must not be a file the run reads (the input, the plagioclase
// table) nor one the caller protects: it would be emptied before it is
// read. Checked before the report is
// created; createReportFile checks again on the open file.
void refuseReportOverReadFiles(const ReportRequest& request,
                               const std::string& reportPath,
                               const PathTarget& input) {
  const bool toStandardOutput = reportPath == kStandardOutputPath;
  const PathTarget report =
      toStandardOutput ? targetOfStandardOutput() : targetOfPath(reportPath);
  const std::string reportName =
      toStandardOutput ? "standard output" : reportPath;
  const auto refuse = [&](const std::string& what) {
    throw InOutError::fromErrno(EACCES)
        .setFile(reportName)
        .setDetail("refused as the report of " + request.inputPath +
                   ": it is " + what);
  };
  if (sameFile(report, input)) {
    refuse(reportPath == request.inputPath ? "that input"
                                           : "that input (the same file)");
  }
  const std::string& plagioclase = request.reading.plagioclaseFile;
  if (!plagioclase.empty() && sameFile(report, targetOfPath(plagioclase))) {
    refuse("the plagioclase table " + plagioclase);
  }
  if (report.kind != PathTarget::Kind::file) return;
  for (const ProtectedFile& file : request.protectedFiles) {
    if (file.identity.known && file.identity.device == report.identity.device &&
        file.identity.inode == report.identity.inode) {
      refuse(file.description);
    }
  }
}

// Hands on the samples of a source; an error that concerns the whole file
// rather than a row (a workbook member whose checksum fails at its end)
// and comes after samples were given says that their blocks were written.
class LateFailureSource final : public SampleSource {
 public:
  LateFailureSource(std::unique_ptr<SampleSource> source,
                    std::string reportPath)
      : source_(std::move(source)), reportPath_(std::move(reportPath)) {}

  bool nextSample(SampleRecord& sample) override {
    try {
      if (!source_->nextSample(sample)) return false;
    } catch (InOutError& error) {
      explain(error);
      throw;
    }
    ++given_;
    return true;
  }
  std::vector<ColumnUse> columnUses() const override {
    return source_->columnUses();
  }
  void close() override {
    try {
      source_->close();
    } catch (InOutError& error) {
      explain(error);
      throw;
    }
  }

 private:
  void explain(InOutError& error) const {
    const auto& problem = error.inputProblem();
    if (given_ == 0 || !problem || problem->line != 0 ||
        !error.detail().empty()) {
      return;
    }
    std::string detail = "found only after " +
                         plural(given_, "sample was", "samples were") + " read";
    if (reportPath_ == kStandardOutputPath) {
      detail += ": their blocks went to standard output";
    } else if (!reportPath_.empty()) {
      detail += ": their blocks were written to " + reportPath_;
    }
    error.setDetail(std::move(detail));
  }

  std::unique_ptr<SampleSource> source_;
  std::string reportPath_;
  std::uint64_t given_ = 0;  // on the thread that reads
};

}  // namespace

std::string reportPathOf(const ReportRequest& request) {
  if (request.discardReport) return {};
  return request.reportPath.empty() ? deriveReportPath(request.inputPath)
                                    : request.reportPath;
}

RunFiles openRunFiles(const ReportRequest& request, NoteList& notes) {
  RunFiles files;
  files.reportPath = reportPathOf(request);
  std::unique_ptr<SampleSource> source =
      openSampleSource(request.inputPath, request.reading, notes);
  try {
    countPairs(request, notes);
    if (request.discardReport) {
      files.report = outputToNothing();
    } else {
      // The input as its path leads now: the report must not lead to it,
      // through a link or otherwise.
      const PathTarget input = targetOfPath(request.inputPath);
      refuseReportOverReadFiles(request, files.reportPath, input);
      std::vector<FileIdentity> protectedFiles;
      for (const ProtectedFile& file : request.protectedFiles) {
        protectedFiles.push_back(file.identity);
      }
      protectedFiles.push_back(identityOfPath(request.inputPath));
      if (!request.reading.plagioclaseFile.empty()) {
        protectedFiles.push_back(
            identityOfPath(request.reading.plagioclaseFile));
      }
      if (files.reportPath == kStandardOutputPath) {
        files.report = outputToStandardOutput();
      } else {
        files.report =
            request.createReport
                ? request.createReport(files.reportPath, protectedFiles)
                : createReportFile(files.reportPath, protectedFiles);
      }
    }
  } catch (...) {
    source->closeQuietly();
    throw;
  }
  files.source =
      std::make_unique<LateFailureSource>(std::move(source), files.reportPath);
  return files;
}

std::string runInputFile(const ReportRequest& request,
                         const RunSettings& settings, NoteList& notes) {
  RunFiles files = openRunFiles(request, notes);
  runBatch(files, settings, notes);
  return files.reportPath;
}

}  // namespace thermometry
