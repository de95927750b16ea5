// A batch run on two threads. The calling thread reads the samples, takes
// their notes and recalculates their formulae, and keeps a copy of each in a
// ring of preallocated slots; the writer thread evaluates the thermometers
// and formats the blocks into the output file, which only it touches while
// it runs. That splits a sample's work about in half (the
// thermometers' logarithms weigh as much as the formula). Slots are reused
// whole, their strings keep their capacity: no allocation per sample.
#include "run/report_pipeline.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/notes.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "run/batch_steps.h"
#include "run/run_batch.h"
#include "science/formula.h"
#include "science/thermometers.h"

namespace thermometry {

namespace {

// One sample with its recalculated formula, and the run's state right after
// it was read, to go back to when its block cannot be written.
struct Slot {
  SampleRecord sample;
  CationSet cations;
  std::uint64_t sampleIndex = 0;
  NoteList::Mark notes;
};

// What the writer works on: the output file and the oxide table moved or
// copied out of the run, and its own results. On cache lines of their own:
// sharing one with the reader's records (BatchRun keeps the input file
// beside the output) made both cores wait on it and doubled the CPU time.
struct alignas(64) WriterRecords {
  OutputFile output;
  OxideTable table;
  ThermometerResult result;
  bool evaluated = false;  // `result` holds a sample's
};

// A line of its own too: the reader counts the samples of the batch it
// fills while the writer reads the one before.
struct alignas(64) Batch {
  std::vector<Slot> slots;  // allocated when first filled
  std::size_t count = 0;
};

class ReportPipeline {
 public:
  ReportPipeline(BatchRun& run, const PipelineShape& shape)
      : run_(run),
        samplesPerBatch_(std::max<std::size_t>(shape.samplesPerBatch, 1)),
        batches_(std::max<std::size_t>(shape.batches, 2)) {}
  ReportPipeline(const ReportPipeline&) = delete;
  ReportPipeline& operator=(const ReportPipeline&) = delete;
  // Whatever happened, the writer has stopped before the run's state is
  // left to others.
  ~ReportPipeline() { finish(); }

  void writeReport();

 private:
  Batch* batchToFill();
  void keep(Slot& slot) const;
  void handOver();
  void finish();
  void giveBackRecords();
  void writeBatches();
  bool writeBatch(const Batch& batch);
  void goBackToFailedSample();

  BatchRun& run_;
  const std::size_t samplesPerBatch_;
  std::vector<Batch> batches_;
  Batch* filling_ = nullptr;  // the batch being filled, not handed over
  std::thread writer_;
  bool writeHere_ = false;  // no second thread could be started
  WriterRecords records_;

  // Between the threads: batches go round in order, handedOver_ counts
  // those given to the writer, written_ those it wrote.
  std::mutex mutex_;
  std::condition_variable batchReady_;
  std::condition_variable batchFree_;
  std::size_t handedOver_ = 0;
  std::size_t written_ = 0;
  bool finished_ = false;  // no batch will follow
  bool failed_ = false;    // the writer stopped at failedSlot_

  // Set by the writer before failed_, read after it has stopped.
  const Slot* failedSlot_ = nullptr;
  std::exception_ptr failure_;
};

void ReportPipeline::writeReport() {
  startReport(run_);
  records_.output = std::move(run_.output);
  records_.table = run_.oxideTable;
  std::exception_ptr readFailure;
  try {
    while ((filling_ = batchToFill()) != nullptr) {
      Batch& batch = *filling_;
      batch.count = 0;
      while (batch.count < samplesPerBatch_ && readNextSample(run_)) {
        recalculateFormula(run_.oxideTable, run_.sample, run_.cations);
        keep(batch.slots[batch.count]);
        ++batch.count;  // only a slot kept whole is written
      }
      if (batch.count < samplesPerBatch_) break;  // the end of the input
      handOver();
    }
  } catch (...) {
    readFailure = std::current_exception();
  }
  // The samples read before the end or a read error are written too.
  finish();
  // A block that could not be written comes before any sample read after
  // it: that failure is the run's, as on one thread.
  if (failed_) {
    goBackToFailedSample();
    std::rethrow_exception(failure_);
  }
  if (readFailure) std::rethrow_exception(readFailure);
}

// The next batch in the ring once the writer is done with it; nullptr when
// the writer has failed.
Batch* ReportPipeline::batchToFill() {
  std::unique_lock lock(mutex_);
  batchFree_.wait(lock, [this] {
    return failed_ || handedOver_ - written_ < batches_.size();
  });
  if (failed_) return nullptr;
  Batch& batch = batches_[handedOver_ % batches_.size()];
  lock.unlock();
  if (batch.slots.empty()) batch.slots.resize(samplesPerBatch_);
  return &batch;
}

void ReportPipeline::keep(Slot& slot) const {
  slot.sample = run_.sample;
  slot.cations = run_.cations;
  slot.sampleIndex = run_.sampleIndex;
  run_.notes.mark(slot.notes);
}

// Gives the full batch to the writer, starting it with the first: an input
// of one batch or less is written on the calling thread by finish().
void ReportPipeline::handOver() {
  if (!writer_.joinable() && !writeHere_) {
    try {
      writer_ = std::thread(&ReportPipeline::writeBatches, this);
    } catch (const std::system_error&) {
      writeHere_ = true;  // the report is still written, on one thread
    }
  }
  Batch& batch = *filling_;
  filling_ = nullptr;
  if (writeHere_) {
    failed_ = !writeBatch(batch);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ++handedOver_;
  }
  batchReady_.notify_one();
}

// Writes or hands over the last batch, then waits for the writer to stop.
void ReportPipeline::finish() {
  if (!writer_.joinable()) {
    if (filling_ != nullptr && !failed_) failed_ = !writeBatch(*filling_);
  } else {
    {
      std::lock_guard lock(mutex_);
      if (filling_ != nullptr) ++handedOver_;
      finished_ = true;
    }
    batchReady_.notify_one();
    writer_.join();
  }
  filling_ = nullptr;
  giveBackRecords();
}

// The output file and the last sample's results back in the run, as one
// thread leaves them.
void ReportPipeline::giveBackRecords() {
  if (records_.output.isOpen()) run_.output = std::move(records_.output);
  if (records_.evaluated) {
    run_.result = records_.result;
    records_.evaluated = false;
  }
}

// The writer thread: batches in the order handed over, until the last one
// or a failure.
void ReportPipeline::writeBatches() {
  std::unique_lock lock(mutex_);
  for (;;) {
    batchReady_.wait(lock,
                     [this] { return written_ < handedOver_ || finished_; });
    if (written_ == handedOver_) return;
    const Batch& batch = batches_[written_ % batches_.size()];
    lock.unlock();
    const bool written = writeBatch(batch);
    lock.lock();
    if (!written) {
      failed_ = true;
      batchFree_.notify_one();
      return;
    }
    ++written_;
    batchFree_.notify_one();
  }
}

// False when a block could not be written; the failure and its sample are
// kept for the calling thread.
bool ReportPipeline::writeBatch(const Batch& batch) {
  std::size_t at = 0;
  try {
    for (; at < batch.count; ++at) {
      const Slot& slot = batch.slots[at];
      evaluateRecalculatedSample(slot.sample, slot.cations, records_.result);
      records_.evaluated = true;
      writeBlock(records_.output, records_.table, slot.sample, slot.cations,
                 records_.result);
    }
  } catch (...) {
    failure_ = std::current_exception();
    failedSlot_ = &batch.slots[at];
    return false;
  }
  return true;
}

// The run's state as one thread leaves it when this block fails: the
// sample, its formula and index, and the notes up to it, not those of the
// samples read ahead. run.result has its thermometers back already.
void ReportPipeline::goBackToFailedSample() {
  const Slot& slot = *failedSlot_;
  run_.sample = slot.sample;
  run_.cations = slot.cations;
  run_.sampleIndex = slot.sampleIndex;
  run_.notes.rollBack(slot.notes);
  run_.endOfInput = false;
}

// CPUs this process may run on: with one, the two threads would only take
// turns, at the cost of their hand-overs.
unsigned usableCpus() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    return static_cast<unsigned>(CPU_COUNT(&cpus));
  }
  return std::thread::hardware_concurrency();
}

}  // namespace

bool pipelineSuits(const BatchRun& run) {
  return run.observer == nullptr && run.monteCarlo == nullptr &&
         usableCpus() >= 2;
}

void writeReportPipelined(BatchRun& run, const PipelineShape& shape) {
  ReportPipeline pipeline(run, shape);
  pipeline.writeReport();
}

}  // namespace thermometry
