// A batch run on two threads: the calling thread reads the samples and
// recalculates their formulae, a second thread evaluates the thermometers,
// formats the blocks and writes the report, in order. Each core then does
// about half of a sample's work.
#pragma once

#include <cstddef>

#include "base/analysis_source.h"
#include "base/notes.h"
#include "files/byte_files.h"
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
bool pipelineSuits(const RunSettings& settings);

// The blocks of every sample of `source`, written into `report` pipelined:
// the same bytes, the same notes, the same first failure in the order of
// the samples as on one thread. The second thread starts only once the
// first batch is full; a shorter input is written on the calling thread.
// Both threads have met before it returns or raises. `notes` is the list
// the source writes to: notes of samples read ahead of a block that could
// not be written are taken back.
void writeReportPipelined(SampleSource& source, OutputFile& report,
                          const RunSettings& settings, NoteList& notes,
                          const PipelineShape& shape);

// runBatch with the way of writing chosen, for tests that compare the two:
// on the calling thread alone, or pipelined (which ignores the observers
// and the Monte Carlo).
// Without a note list, the notes the run adds itself are dropped.
void runBatchOnOneThread(RunFiles& files, const RunSettings& settings,
                         NoteList& notes);
void runBatchOnOneThread(RunFiles& files, const RunSettings& settings);
void runBatchPipelined(RunFiles& files, const RunSettings& settings,
                       NoteList& notes, const PipelineShape& shape);

}  // namespace thermometry
