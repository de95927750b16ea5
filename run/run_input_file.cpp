// One input file into its report, as every front end runs it: the same
// opening order, the same report name, the same refusal to overwrite the
// input, whatever the front end.
#include <string>
#include <utility>
#include <vector>

#include "files/byte_files.h"
#include "files/report_path.h"
#include "run/run_batch.h"

namespace thermometry {

std::string openRunFiles(BatchRun& run, const ReportRequest& request) {
  std::string reportPath = request.reportPath.empty()
                               ? deriveReportPath(request.inputPath)
                               : request.reportPath;
  run.input = openInputFile(request.inputPath);
  try {
    // A table is read through its own reader; it reads nothing yet.
    run.source = request.openSource
                     ? request.openSource(request.inputPath, run.notes)
                     : nullptr;
    if (reportPath == kStandardOutputPath) {
      run.output = outputToStandardOutput();
    } else {
      // The input, reached through a link, would be emptied before
      // anything of it is read.
      std::vector<FileIdentity> protectedFiles = request.protectedFiles;
      protectedFiles.push_back(run.input.identity());
      run.output = request.createReport
                       ? request.createReport(reportPath, protectedFiles)
                       : createReportFile(reportPath, protectedFiles);
    }
  } catch (...) {
    run.source.reset();
    run.input.closeQuietly();
    throw;
  }
  return reportPath;
}

std::string runInputFile(BatchRun& run, const ReportRequest& request) {
  std::string reportPath = openRunFiles(run, request);
  runBatch(run);
  return reportPath;
}

}  // namespace thermometry
