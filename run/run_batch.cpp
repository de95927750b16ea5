// One batch run: the whole input becomes the report in a single pass, a
// bounded number of samples in memory at a time.
#include "run/run_batch.h"

#include "outputs/report_block.h"
#include "run/absolute_zero.h"
#include "run/report_pipeline.h"
#include "uncertainty/monte_carlo.h"

namespace thermometry {

namespace {

// Every sample read, evaluated, written and told to the observers in turn.
// The notes on its temperatures follow all the notes of the reading, as
// they do when the run is pipelined.
void writeReportOnOneThread(SampleSource& source, OutputFile& report,
                            const RunSettings& settings, NoteList& notes) {
  OxideTable table;
  initOxideTable(table);
  SampleRecord sample;
  Evaluation evaluation;
  MonteCarloResult uncertainty;
  NoteList temperatureNotes;
  try {
    for (std::uint64_t index = 0; source.nextSample(sample); ++index) {
      // The draws perturb the sample as read.
      if (settings.monteCarlo != nullptr) {
        settings.monteCarlo->evaluate(sample, index, uncertainty);
      }
      evaluateSample(table, sample, settings.evaluation, evaluation);
      writeReportBlock(report, table, sample, evaluation);
      noteBelowAbsoluteZero(evaluation, sample, temperatureNotes);
      const EvaluatedSample evaluated{
          sample, evaluation,
          settings.monteCarlo != nullptr ? &uncertainty : nullptr, index};
      for (SampleObserver* observer : settings.observers) {
        observer->sampleEvaluated(evaluated);
      }
    }
  } catch (...) {
    notes.addAll(temperatureNotes);
    throw;
  }
  notes.addAll(temperatureNotes);
}

// Writes the title and the blocks, then closes both files.
template <typename WriteBlocks>
void writeAndClose(RunFiles& files, WriteBlocks writeBlocks) {
  try {
    files.report.write(kReportTitle);
    writeBlocks();
    files.report.close();
  } catch (...) {
    // Every block written before the failure reaches the disk, and neither
    // file stays open, before the caller learns of the error.
    files.report.closeQuietly();
    files.source->closeQuietly();
    throw;
  }
  files.source->close();
}

}  // namespace

void runBatch(RunFiles& files, const RunSettings& settings, NoteList& notes) {
  if (pipelineSuits(settings)) {
    runBatchPipelined(files, settings, notes, PipelineShape{});
  } else {
    runBatchOnOneThread(files, settings, notes);
  }
}

void runBatchOnOneThread(RunFiles& files, const RunSettings& settings,
                         NoteList& notes) {
  writeAndClose(files, [&] {
    writeReportOnOneThread(*files.source, files.report, settings, notes);
  });
}

void runBatchOnOneThread(RunFiles& files, const RunSettings& settings) {
  NoteList dropped;
  runBatchOnOneThread(files, settings, dropped);
}

void runBatchPipelined(RunFiles& files, const RunSettings& settings,
                       NoteList& notes, const PipelineShape& shape) {
  writeAndClose(files, [&] {
    writeReportPipelined(*files.source, files.report, settings, notes, shape);
  });
}

}  // namespace thermometry
