// The table file of tavrix-batch: the rows of every sample of every input,
// formatted on a second thread when the process may use one, and the
// failures of the table's own file, which stop the table but not the
// reports.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/batch_ring.h"
#include "base/inout_error.h"
#include "base/usable_cpus.h"
#include "files/byte_files.h"
#include "outputs/results_table.h"
#include "outputs/sample_observer.h"
#include "uncertainty/monte_carlo.h"

// Formatting the shortest texts of some fifty numbers per row costs about
// three times the whole report, so when the process may use a second CPU
// the rows are made there, and the run's thread makes them too whenever it
// is ahead: samples go out in batches of copies through a ring, whichever
// thread is free formats the oldest batch waiting, and the batches are
// written in their order. Memory stays flat (a few batches, reused);
// finishInput() waits until every row of an input is in the file, so that
// failures are told in order.
// Where the table's records go: a CSV file, or a workbook.
class TableSink {
 public:
  virtual ~TableSink() = default;
  // Whole records, the header's first.
  virtual void write(std::string_view records) = 0;
  virtual void flush() = 0;
  virtual void close() = 0;
  virtual void closeQuietly() = 0;
  virtual const thermometry::FileIdentity& identity() const = 0;
};

class TableFile final : public thermometry::SampleObserver {
 public:
  TableFile(thermometry::OutputFile file,
            thermometry::ResultsTableOptions options,
            bool background = thermometry::usableCpus() > 1);
  TableFile(std::unique_ptr<TableSink> sink,
            thermometry::ResultsTableOptions options,
            bool background = thermometry::usableCpus() > 1);
  ~TableFile() override;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // The header row; written once, before any sample.
  void writeHeader();
  void sampleEvaluated(const thermometry::EvaluatedSample& evaluated) override;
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
  struct Row {
    thermometry::SampleRecord sample;
    thermometry::Evaluation evaluation;
    thermometry::MonteCarloResult uncertainty;
    bool hasUncertainty = false;
    std::uint64_t index = 0;
  };
  struct Batch {
    std::vector<Row> rows;  // kBatchSize prepared records
    std::size_t count = 0;
    std::string text;  // their rows, once formatted
  };
  static constexpr std::size_t kBatchSize = 256;
  static constexpr std::size_t kBatchCount = 4;

  void formatAndWrite(Batch& batch);
  void write(std::string_view text);
  void recordFailure(const thermometry::InOutError& failure);
  void handOverFilling();
  void stopWorker();

  std::unique_ptr<TableSink> sink_;
  thermometry::FileIdentity identity_;
  thermometry::ResultsTableOptions options_;
  std::string rows_;  // the rows when there is no second thread

  thermometry::BatchRing<Batch> ring_{kBatchCount};
  Batch* filling_ = nullptr;  // the run's thread copies samples into it
  std::thread worker_;
  mutable std::mutex errorMutex_;
  std::string error_;  // guarded by errorMutex_
};
