// A batch run on two threads. The calling thread reads the samples, takes
// their notes and recalculates their formulae into a ring of batches; the
// writer thread evaluates the rest (the thermometers' logarithms weigh as
// much as the formula) and formats the blocks into the report, which only
// it touches while it runs. Batches are reused whole and their strings keep
// their capacity: no allocation per sample.
#include "run/report_pipeline.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "base/batch_ring.h"
#include "base/usable_cpus.h"
#include "outputs/report_block.h"
#include "run/absolute_zero.h"

namespace thermometry {

namespace {

// One sample with its formula, and the notes as they stood right after it
// was read, to go back to when its block cannot be written.
struct Slot {
  SampleRecord sample;
  Formula formula;
  NoteList::Mark notes;
};

struct Batch {
  std::vector<Slot> slots;  // allocated when first filled
  std::size_t count = 0;
};

// What the writer works on, on cache lines of its own: sharing one with the
// reader's records made both cores wait on it and doubled the CPU time.
struct alignas(64) WriterRecords {
  OxideTable table;
  Evaluation evaluation;
  SampleRecord sample;  // a copy, for the notes on its temperatures
  NoteList notes;       // taken over once the writer has stopped
};

class ReportPipeline {
 public:
  ReportPipeline(SampleSource& source, OutputFile& report,
                 const RunSettings& settings, NoteList& notes,
                 const PipelineShape& shape)
      : source_(source),
        report_(report),
        settings_(settings),
        notes_(notes),
        samplesPerBatch_(std::max<std::size_t>(shape.samplesPerBatch, 1)),
        ring_(std::max<std::size_t>(shape.batches, 2)) {
    initOxideTable(writer_.table);
  }
  ReportPipeline(const ReportPipeline&) = delete;
  ReportPipeline& operator=(const ReportPipeline&) = delete;
  // Whatever happened, the writer has stopped before the records it uses
  // are left to others.
  ~ReportPipeline() { stopWriter(); }

  void writeReport();

 private:
  bool fill(Batch& batch);
  void handOver(Batch& batch);
  void finish(Batch* last);
  void stopWriter();
  void writeBatches();
  bool writeBatch(const Batch& batch);
  void noteTemperatures(const SampleRecord& sample);

  SampleSource& source_;
  OutputFile& report_;
  const RunSettings& settings_;
  NoteList& notes_;
  const std::size_t samplesPerBatch_;
  OxideTable readerTable_;
  BatchRing<Batch> ring_;
  std::thread writerThread_;
  bool writeHere_ = false;  // no second thread could be started
  WriterRecords writer_;

  // Set by whichever thread wrote the failed block, read after the writer
  // has stopped.
  bool failed_ = false;
  const Slot* failedSlot_ = nullptr;
  std::exception_ptr failure_;
};

void ReportPipeline::writeReport() {
  initOxideTable(readerTable_);
  std::exception_ptr readFailure;
  Batch* batch = nullptr;
  try {
    while ((batch = ring_.nextToFill()) != nullptr) {
      if (!fill(*batch)) break;  // the end of the input
      handOver(*batch);
      batch = nullptr;
      // Without a second thread a failed block ends the reading here; with
      // one, the ring is aborted and nextToFill() ends it.
      if (writeHere_ && failed_) break;
    }
  } catch (...) {
    readFailure = std::current_exception();
  }
  // The samples read before the end or a read error are written too.
  finish(batch);
  // A block that could not be written comes before any sample read after
  // it: that failure is the run's, as on one thread, with the notes up to
  // that sample.
  if (failed_) {
    notes_.rollBack(failedSlot_->notes);
    notes_.addAll(writer_.notes);
    std::rethrow_exception(failure_);
  }
  notes_.addAll(writer_.notes);
  if (readFailure) std::rethrow_exception(readFailure);
}

// Reads up to a batch of samples with their formulae; false when the input
// ended before the batch was full.
bool ReportPipeline::fill(Batch& batch) {
  if (batch.slots.empty()) batch.slots.resize(samplesPerBatch_);
  batch.count = 0;
  while (batch.count < samplesPerBatch_) {
    Slot& slot = batch.slots[batch.count];
    if (!source_.nextSample(slot.sample)) return false;
    recalculateFormula(readerTable_, slot.sample.wt, slot.formula);
    notes_.mark(slot.notes);
    ++batch.count;  // only a slot kept whole is written
  }
  return true;
}

// Gives a full batch to the writer, starting it with the first: an input of
// one batch or less is written on the calling thread by finish().
void ReportPipeline::handOver(Batch& batch) {
  if (!writerThread_.joinable() && !writeHere_) {
    try {
      writerThread_ = std::thread(&ReportPipeline::writeBatches, this);
    } catch (const std::system_error&) {
      writeHere_ = true;  // the report is still written, on one thread
    }
  }
  if (writeHere_) {
    failed_ = !writeBatch(batch);
    ring_.returnUnfilled(batch);
    return;
  }
  ring_.filled(batch);
}

// Writes or hands over the last batch, then waits for the writer to stop.
void ReportPipeline::finish(Batch* last) {
  if (!writerThread_.joinable()) {
    if (last != nullptr) {
      if (!failed_ && last->count > 0) failed_ = !writeBatch(*last);
      ring_.returnUnfilled(*last);
    }
    return;
  }
  if (last != nullptr) {
    if (last->count > 0) {
      ring_.filled(*last);
    } else {
      ring_.returnUnfilled(*last);
    }
  }
  stopWriter();
}

void ReportPipeline::stopWriter() {
  if (!writerThread_.joinable()) return;
  ring_.close();
  writerThread_.join();
}

// The writer thread: batches in the order filled, until the last one or a
// failure.
void ReportPipeline::writeBatches() {
  while (Batch* batch = ring_.takeFilled()) {
    if (!writeBatch(*batch)) {
      failed_ = true;
      ring_.abort();
      return;
    }
    ring_.finishInOrder(*batch, [](Batch&) {});
  }
}

// False when a block could not be written; the failure and its sample are
// kept for the calling thread.
bool ReportPipeline::writeBatch(const Batch& batch) {
  std::size_t at = 0;
  try {
    for (; at < batch.count; ++at) {
      const Slot& slot = batch.slots[at];
      writer_.evaluation.formula = slot.formula;
      evaluateAfterFormula(slot.sample, settings_.evaluation,
                           writer_.evaluation);
      writeReportBlock(report_, writer_.table, slot.sample, writer_.evaluation);
      noteTemperatures(slot.sample);
    }
  } catch (...) {
    failure_ = std::current_exception();
    failedSlot_ = &batch.slots[at];
    return false;
  }
  return true;
}

// On the writer's own list: the reader's is the calling thread's while the
// writer runs. Rare, so the copy of the sample costs nothing in the common
// case.
void ReportPipeline::noteTemperatures(const SampleRecord& sample) {
  if (!hasTemperatureBelowAbsoluteZero(writer_.evaluation)) return;
  writer_.sample = sample;
  noteBelowAbsoluteZero(writer_.evaluation, writer_.sample, writer_.notes);
}

}  // namespace

bool pipelineSuits(const RunSettings& settings) {
  return settings.observers.empty() && settings.monteCarlo == nullptr &&
         usableCpus() >= 2;
}

void writeReportPipelined(SampleSource& source, OutputFile& report,
                          const RunSettings& settings, NoteList& notes,
                          const PipelineShape& shape) {
  ReportPipeline pipeline(source, report, settings, notes, shape);
  pipeline.writeReport();
}

}  // namespace thermometry
