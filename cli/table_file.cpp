// Writing the results table beside the reports.
#include "cli/table_file.h"

#include <utility>

#include "cli/table_sinks.h"

using namespace thermometry;

TableFile::TableFile(OutputFile file, ResultsTableOptions options,
                     bool background)
    : TableFile(csvSink(std::move(file)), std::move(options), background) {}

TableFile::TableFile(std::unique_ptr<TableSink> sink,
                     ResultsTableOptions options, bool background)
    : sink_(std::move(sink)),
      identity_(sink_->identity()),
      options_(std::move(options)) {
  rows_.reserve(64 * 1024);
  if (background) {
    worker_ = std::thread([this] {
      while (Batch* batch = ring_.takeFilled()) formatAndWrite(*batch);
    });
  }
}

TableFile::~TableFile() { stopWorker(); }

bool TableFile::failed() const {
  const std::lock_guard lock(errorMutex_);
  return !error_.empty();
}

std::string TableFile::error() const {
  const std::lock_guard lock(errorMutex_);
  return error_;
}

void TableFile::recordFailure(const InOutError& failure) {
  sink_->closeQuietly();
  const std::lock_guard lock(errorMutex_);
  error_ = failure.what();
}

void TableFile::write(std::string_view text) {
  if (failed()) return;
  try {
    sink_->write(text);
  } catch (const InOutError& failure) {
    recordFailure(failure);
  }
}

void TableFile::writeHeader() {
  rows_.clear();
  appendResultsHeader(rows_, options_);
  write(rows_);
}

// Formats a batch taken from the ring (on whichever thread took it), then
// writes it when the batches before it are written.
void TableFile::formatAndWrite(Batch& batch) {
  batch.text.clear();
  for (std::size_t i = 0; i < batch.count; ++i) {
    const Row& row = batch.rows[i];
    appendResultsRow(
        batch.text, options_,
        EvaluatedSample{row.sample, row.evaluation,
                        row.hasUncertainty ? &row.uncertainty : nullptr,
                        row.index});
  }
  ring_.finishInOrder(batch, [this](Batch& done) { write(done.text); });
}

void TableFile::sampleEvaluated(const EvaluatedSample& evaluated) {
  if (!worker_.joinable()) {
    rows_.clear();
    appendResultsRow(rows_, options_, evaluated);
    return write(rows_);
  }
  if (filling_ == nullptr) {
    // While no batch is free the formatting thread is behind: this thread
    // formats the oldest waiting batch itself rather than wait.
    filling_ =
        ring_.nextToFill([this](Batch& batch) { formatAndWrite(batch); });
    if (filling_->rows.empty()) filling_->rows.resize(kBatchSize);
    filling_->count = 0;
  }
  // Copy assignment into prepared records: no allocation per sample.
  Row& row = filling_->rows[filling_->count++];
  row.sample = evaluated.sample;
  row.evaluation = evaluated.evaluation;
  row.hasUncertainty = evaluated.uncertainty != nullptr;
  if (row.hasUncertainty) row.uncertainty = *evaluated.uncertainty;
  row.index = evaluated.index;
  if (filling_->count == kBatchSize) handOverFilling();
}

void TableFile::handOverFilling() {
  if (filling_ == nullptr) return;
  if (filling_->count > 0) {
    ring_.filled(*filling_);
  } else {
    ring_.returnUnfilled(*filling_);
  }
  filling_ = nullptr;
}

void TableFile::finishInput() {
  if (worker_.joinable()) {
    handOverFilling();
    // Helps with what is left, then waits for the last write.
    ring_.drain([this](Batch& batch) { formatAndWrite(batch); });
  }
  // Every row is written now: the rows go to the device, and a full disk
  // shows with the input that filled it.
  if (failed()) return;
  try {
    sink_->flush();
  } catch (const InOutError& failure) {
    recordFailure(failure);
  }
}

void TableFile::stopWorker() {
  if (!worker_.joinable()) return;
  handOverFilling();
  ring_.close();
  worker_.join();
}

void TableFile::close() {
  stopWorker();
  if (failed()) return;
  try {
    sink_->close();
  } catch (const InOutError& failure) {
    const std::lock_guard lock(errorMutex_);
    error_ = failure.what();
  }
}
