// Writing the results table beside the reports.
#include "cli/table_file.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/inout_error.h"
#include "files/byte_files.h"
#include "run/run_batch.h"

using namespace thermometry;

TableFile::TableFile(OutputFile file, ResultsTableOptions options,
                     bool background)
    : file_(std::move(file)),
      identity_(file_.identity()),
      options_(std::move(options)) {
  rows_.reserve(64 * 1024);
  if (background) {
    batches_.resize(kBatchCount);
    for (Batch& batch : batches_) {
      batch.samples.resize(kBatchSize);
      batch.rows.reserve(kBatchSize * 1024);
    }
    filling_ = &batches_.front();
    filling_->state = BatchState::kFilling;
    worker_ = std::thread([this] { work(); });
  }
}

TableFile::~TableFile() { stopWorker(); }

bool TableFile::failed() const {
  std::lock_guard lock(mutex_);
  return !error_.empty();
}

std::string TableFile::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void TableFile::recordFailure(const InOutError& failure) {
  file_.closeQuietly();
  std::lock_guard lock(mutex_);
  error_ = failure.what();
}

void TableFile::write(std::string_view text) {
  if (failed()) return;
  try {
    file_.write(text);
  } catch (const InOutError& failure) {
    recordFailure(failure);
  }
}

void TableFile::writeHeader() {
  rows_.clear();
  appendResultsHeader(rows_, options_);
  write(rows_);
}

void TableFile::formatRows(Batch& batch) {
  batch.rows.clear();
  for (std::size_t i = 0; i < batch.count; ++i) {
    const Sample& s = batch.samples[i];
    appendResultsRow(batch.rows, options_, s.sample, s.cations, s.result,
                     &s.monteCarlo);
  }
}

void TableFile::sampleWritten(const BatchRun& run) {
  if (!worker_.joinable()) {
    rows_.clear();
    appendResultsRow(rows_, options_, run.sample, run.cations, run.result,
                     run.monteCarloResult);
    return write(rows_);
  }
  // Copy assignment into prepared records: no allocation per sample.
  Sample& copy = filling_->samples[filling_->count++];
  copy.sample = run.sample;
  copy.cations = run.cations;
  copy.result = run.result;
  if (run.monteCarloResult != nullptr) copy.monteCarlo = *run.monteCarloResult;
  if (filling_->count == kBatchSize) {
    std::unique_lock lock(mutex_);
    queueFilled(lock);
  }
}

TableFile::Batch* TableFile::oldestWaiting() {
  Batch* oldest = nullptr;
  for (Batch& batch : batches_) {
    if (batch.state == BatchState::kWaiting &&
        (oldest == nullptr || batch.sequence < oldest->sequence)) {
      oldest = &batch;
    }
  }
  return oldest;
}

TableFile::Batch* TableFile::freeBatch() {
  for (Batch& batch : batches_) {
    if (batch.state == BatchState::kFree) return &batch;
  }
  return nullptr;
}

// Puts the filled batch in the queue and takes a free one to fill. While
// none is free the formatting thread is behind: this thread formats the
// oldest waiting batch itself rather than wait.
void TableFile::queueFilled(std::unique_lock<std::mutex>& lock) {
  filling_->state = BatchState::kWaiting;
  filling_->sequence = nextSequence_++;
  changed_.notify_all();
  while ((filling_ = freeBatch()) == nullptr) {
    if (!formatOneWaiting(lock)) changed_.wait(lock);
  }
  filling_->state = BatchState::kFilling;
  filling_->count = 0;
}

// Formats the oldest waiting batch, if any, outside the lock; then writes
// what is due.
bool TableFile::formatOneWaiting(std::unique_lock<std::mutex>& lock) {
  Batch* batch = oldestWaiting();
  if (batch == nullptr) return false;
  batch->state = BatchState::kFormatting;
  lock.unlock();
  formatRows(*batch);
  lock.lock();
  batch->state = BatchState::kFormatted;
  writeFormatted(lock);
  return true;
}

// Writes the formatted batches that are due, in their order; one thread at
// a time, outside the lock.
void TableFile::writeFormatted(std::unique_lock<std::mutex>& lock) {
  while (!writing_) {
    Batch* due = nullptr;
    for (Batch& batch : batches_) {
      if (batch.state == BatchState::kFormatted &&
          batch.sequence == nextToWrite_) {
        due = &batch;
      }
    }
    if (due == nullptr) return;
    writing_ = true;
    lock.unlock();
    write(due->rows);
    lock.lock();
    writing_ = false;
    due->state = BatchState::kFree;
    ++nextToWrite_;
    changed_.notify_all();
  }
}

void TableFile::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock,
                  [this] { return oldestWaiting() != nullptr || stopping_; });
    if (!formatOneWaiting(lock)) return;  // stopping, nothing left
  }
}

void TableFile::finishInput() {
  if (worker_.joinable()) {
    std::unique_lock lock(mutex_);
    if (filling_->count > 0) queueFilled(lock);
    // Helps with what is left, then waits for the last write.
    while (nextToWrite_ != nextSequence_) {
      if (!formatOneWaiting(lock)) changed_.wait(lock);
    }
  }
  // Every row is written now: the rows go to the device, and a full disk
  // shows with the input that filled it.
  if (failed()) return;
  try {
    file_.flush();
  } catch (const InOutError& failure) {
    recordFailure(failure);
  }
}

void TableFile::stopWorker() {
  if (!worker_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    if (filling_->count > 0) queueFilled(lock);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
  // The worker leaves when nothing waits; a batch it formatted after one
  // this thread formatted is written by it, so nothing is left behind.
}

void TableFile::close() {
  stopWorker();
  if (failed()) return;
  try {
    file_.close();
  } catch (const InOutError& failure) {
    std::lock_guard lock(mutex_);
    error_ = failure.what();
  }
}
