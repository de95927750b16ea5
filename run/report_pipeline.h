// A batch run on two threads: the calling thread reads the samples and
// recalculates their formulae, a second thread evaluates the thermometers,
// formats the blocks and writes the report, in order. Each core then does
// about half of a sample's work.
#pragma once

#include <cstddef>

#include "run/run_batch.h"

namespace thermometry {

// The ring of samples between the two threads: `batches` batches of
// `samplesPerBatch` samples, handed over whole so that the threads meet once
// a batch, not once a sample. The default holds about 1,000 samples (some
// 400 KB of report) in flight, in about 1 MB.
struct PipelineShape {
  std::size_t samplesPerBatch = 256;
  std::size_t batches = 4;
};

// True when nothing needs to see each sample as its block is written (no
// observer, no Monte Carlo), so the blocks may be written later on another
// thread, and the process may use two CPUs or more.
bool pipelineSuits(const BatchRun& run);

// What runBatch does between opening and closing the files, pipelined: the
// same report bytes, the same notes, the same first failure in the order of
// the samples. The second thread starts only once the first batch is full;
// a shorter input is written on the calling thread. Both threads have met
// before it returns or raises. Requires pipelineSuits(run).
void writeReportPipelined(BatchRun& run, const PipelineShape& shape);

// runBatch with the way of writing chosen: on the calling thread alone, or
// pipelined (which requires pipelineSuits(run)). For tests that compare the
// two.
void runBatchOnOneThread(BatchRun& run);
void runBatchPipelined(BatchRun& run, const PipelineShape& shape);

}  // namespace thermometry
