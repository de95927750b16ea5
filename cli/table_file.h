// The table file of tavrix-batch: the rows of every sample of every input,
// written on a second thread when the machine has one to spare, and the
// failures of the table's own file, which stop the table but not the
// reports.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/inout_error.h"
#include "base/sample_record.h"
#include "files/byte_files.h"
#include "outputs/results_table.h"
#include "run/run_batch.h"
#include "science/formula.h"
#include "science/thermometers.h"

// Formatting the shortest texts of some fifty numbers per row costs about
// three times the whole report, so when the machine has a second core the
// rows are made there, and the run's thread makes them too whenever it is
// ahead: samples go out in batches of copies, whichever thread is free
// formats the oldest batch waiting, and the batches are written in their
// order by whichever thread finished the one due. Memory stays flat (a few
// batches, reused); finishInput() waits until every row of an input is in
// the file, so that failures are told in order.
class TableFile final : public thermometry::SampleObserver {
 public:
  TableFile(thermometry::OutputFile file,
            thermometry::ResultsTableOptions options,
            bool background = std::thread::hardware_concurrency() > 1);
  ~TableFile() override;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // The header row; written once, before any sample.
  void writeHeader();
  void sampleWritten(const thermometry::BatchRun& run) override;
  // Waits until the rows of every sample so far are written.
  void finishInput();
  // Writes what is left, flushes and closes the file.
  void close();

  // A failure of the table's own file stops the table, not the reports;
  // its message is kept for the caller.
  bool failed() const;
  std::string error() const;
  const thermometry::FileIdentity& identity() const { return identity_; }

 private:
  // One evaluated sample, copied for the formatting thread.
  struct Sample {
    thermometry::SampleRecord sample;
    thermometry::CationSet cations;
    thermometry::ThermometerResult result;
    thermometry::MonteCarloResult monteCarlo;  // when the run draws it
  };
  enum class BatchState { kFree, kFilling, kWaiting, kFormatting, kFormatted };
  struct Batch {
    std::vector<Sample> samples;  // kBatchSize prepared records
    std::size_t count = 0;
    std::string rows;            // their rows, once formatted
    std::uint64_t sequence = 0;  // place among the batches of the run
    BatchState state = BatchState::kFree;
  };
  static constexpr std::size_t kBatchSize = 256;
  static constexpr std::size_t kBatchCount = 4;

  void formatRows(Batch& batch);
  void write(std::string_view text);
  void recordFailure(const thermometry::InOutError& failure);
  // With mutex_ held (`lock`):
  void queueFilled(std::unique_lock<std::mutex>& lock);
  Batch* oldestWaiting();
  Batch* freeBatch();
  bool formatOneWaiting(std::unique_lock<std::mutex>& lock);
  void writeFormatted(std::unique_lock<std::mutex>& lock);
  void work();
  void stopWorker();

  thermometry::OutputFile file_;
  thermometry::FileIdentity identity_;
  thermometry::ResultsTableOptions options_;
  std::string rows_;  // the rows when there is no second thread

  std::vector<Batch> batches_;
  Batch* filling_ = nullptr;  // the run's thread copies samples into it
  std::uint64_t nextSequence_ = 0;
  std::uint64_t nextToWrite_ = 0;
  bool writing_ = false;  // a thread is writing a batch
  bool stopping_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
  std::string error_;  // guarded by mutex_
};
