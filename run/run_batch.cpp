// One batch run: the whole input file becomes the report file in a single
// pass, a bounded number of samples in memory at a time.
#include "run/run_batch.h"

#include <cmath>
#include <limits>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "outputs/report_block.h"
#include "readers/common/sample_checks.h"
#include "readers/text/text_reader.h"
#include "run/batch_steps.h"
#include "run/report_pipeline.h"
#include "science/formula.h"
#include "science/thermometers.h"
#include "uncertainty/monte_carlo.h"

namespace thermometry {

namespace {

// The text format gives X(ab) alone and no pressure.
void forgetMeasurements(SampleRecord& sample) {
  constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
  sample.plagioclase = PlagioclaseSource::kAlbiteOnly;
  sample.xan = kUnknown;
  sample.xOr = kUnknown;
  sample.pressure = kUnknown;
  sample.errorColumn.fill(kUnknown);
}

// The whole chain on perturbed copies of the sample as read, before the
// evaluation rewrites its FeO and Fe2O3.
void drawUncertainty(BatchRun& run) {
  MonteCarloSample sample = monteCarloSample(run.sample, run.sampleIndex);
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    const double sigma = run.sample.errorColumn[target];
    if (!std::isnan(sigma)) sample.errors.sigma[target] = Sigma{sigma, false};
  }
  run.monteCarlo->evaluate(sample, *run.monteCarloResult);
}

// The next sample of the text format or of the run's source; false at the
// end. Notes on what was read are taken here, before the calculation.
bool readSampleOrSource(BatchRun& run) {
  if (run.source) {
    if (!run.source->nextSample(run.sample, run.notes)) return false;
  } else {
    if (run.headerPending) {
      run.columnMap = readColumnMap(run.input, run.oxideTable, &run.headings);
      checkColumnMap(run.columnMap, run.headings, run.notes, run.columnUses);
      run.headerPending = false;
    }
    if (readSample(run.input, run.columnMap, run.sample, &run.headings)) {
      return false;
    }
  }
  if (const unsigned problems = checkSample(run.sample); problems != 0) {
    // A text line is counted only when a note needs it; a table's row
    // number comes with the sample.
    if (!run.source) run.sample.line = run.input.markedLine();
    noteSampleProblems(problems, run.sample, run.notes);
  }
  return true;
}

// Every sample read, evaluated, written and told to the observer in turn.
void writeReportOnOneThread(BatchRun& run) {
  startReport(run);
  while (readNextSample(run)) {
    evaluateSample(run.oxideTable, run.sample, run.cations, run.result);
    writeBlock(run.output, run.oxideTable, run.sample, run.cations, run.result);
    if (run.observer != nullptr) run.observer->sampleWritten(run);
  }
}

// Runs `writeReport`, then closes both files.
template <typename WriteReport>
void runAndClose(BatchRun& run, WriteReport writeReport) {
  try {
    writeReport();
    run.output.close();
  } catch (...) {
    // Every block written before the failure reaches the disk, and neither
    // file stays open, before the caller learns of the error.
    run.output.closeQuietly();
    if (run.source) run.source->closeQuietly();
    run.input.closeQuietly();
    if (run.source) run.columnUses = run.source->columnUses();
    throw;
  }
  if (run.source) run.source->close();
  run.input.close();
}

}  // namespace

void startReport(BatchRun& run) {
  run.output.write(kReportTitle);
  initOxideTable(run.oxideTable);
  run.notes.clear();
  forgetMeasurements(run.sample);
  run.sampleIndex = 0;
  run.endOfInput = false;
  run.headerPending = true;
}

bool readNextSample(BatchRun& run) {
  run.endOfInput = !readSampleOrSource(run);
  if (run.source && run.headerPending) {
    run.columnUses = run.source->columnUses();
    run.headerPending = false;
  }
  if (run.endOfInput) return false;
  if (run.monteCarlo != nullptr) drawUncertainty(run);
  ++run.sampleIndex;
  return true;
}

void writeBlock(OutputFile& output, const OxideTable& table,
                const SampleRecord& sample, const CationSet& cations,
                const ThermometerResult& result) {
  char* at = output.reserve(1 + sampleBlockBound(sample, result, kOxideCount));
  *at++ = '\n';
  output.commit(
      writeSampleBlock(at, table, sample, cations, result, kOxideCount));
}

void runBatchOnOneThread(BatchRun& run) {
  runAndClose(run, [&run] { writeReportOnOneThread(run); });
}

void runBatchPipelined(BatchRun& run, const PipelineShape& shape) {
  runAndClose(run, [&] { writeReportPipelined(run, shape); });
}

// Runs with nothing watching their samples go on two threads once they
// outgrow the first batch.
void runBatch(BatchRun& run) {
  if (pipelineSuits(run)) {
    runBatchPipelined(run, PipelineShape{});
  } else {
    runBatchOnOneThread(run);
  }
}

}  // namespace thermometry
