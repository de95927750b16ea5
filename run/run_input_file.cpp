// One input file into its report, as every front end runs it: the same
// opening order, the same report name, the same refusal to overwrite the
// input, whatever the front end.
#include <utility>
#include <vector>

#include "files/report_path.h"
#include "run/run_batch.h"

namespace thermometry {

RunFiles openRunFiles(const ReportRequest& request, NoteList& notes) {
  RunFiles files;
  files.reportPath = request.reportPath.empty()
                         ? deriveReportPath(request.inputPath)
                         : request.reportPath;
  // The input's identity before it is opened: the report must not lead to
  // it, through a link or otherwise.
  std::vector<FileIdentity> protectedFiles = request.protectedFiles;
  files.source = openSampleSource(request.inputPath, request.reading, notes);
  protectedFiles.push_back(identityOfPath(request.inputPath));
  try {
    if (files.reportPath == kStandardOutputPath) {
      files.report = outputToStandardOutput();
    } else {
      files.report =
          request.createReport
              ? request.createReport(files.reportPath, protectedFiles)
              : createReportFile(files.reportPath, protectedFiles);
    }
  } catch (...) {
    files.source->closeQuietly();
    throw;
  }
  return files;
}

std::string runInputFile(const ReportRequest& request,
                         const RunSettings& settings, NoteList& notes) {
  RunFiles files = openRunFiles(request, notes);
  runBatch(files, settings, notes);
  return files.reportPath;
}

}  // namespace thermometry
