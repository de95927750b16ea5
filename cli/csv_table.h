// The results of a run as a CSV table (RFC 4180): one row per sample with
// the recalculated analysis, the formula, the site fractions, both
// thermometers and their validity flags, in full double precision.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "thermometry.h"

struct TableOptions {
  std::vector<double> pressures;  // extra temperature columns [kbar]
  bool solvePressureTemperature = false;
};

// Rows are formatted on a second thread when the machine has one to spare:
// the shortest texts of some fifty numbers per row cost more than the whole
// report. Samples reach it in batches of copies, so memory stays flat; rows
// keep their order, and finishInput() waits until every row of an input is
// in the file, so that failures are told in order.
class CsvTable final : public thermometry::SampleObserver {
 public:
  CsvTable(thermometry::OutputFile file, TableOptions options,
           bool background = std::thread::hardware_concurrency() > 1);
  ~CsvTable() override;
  CsvTable(const CsvTable&) = delete;
  CsvTable& operator=(const CsvTable&) = delete;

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

  // The header and one sample's row, as text ending in CR LF.
  static void appendHeader(std::string& out, const TableOptions& options);
  static void appendRow(std::string& out, const TableOptions& options,
                        const thermometry::BatchRun& run);

 private:
  // One evaluated sample, copied for the writing thread.
  struct Sample {
    thermometry::SampleRecord sample;
    thermometry::CationSet cations;
    thermometry::ThermometerResult result;
  };
  using Batch = std::vector<Sample>;
  static constexpr std::size_t kBatchSize = 256;

  // The row into `out` from `start`, growing it when needed; returns where
  // the row ends. `out` may hold more bytes than that.
  static std::size_t writeRow(std::string& out, std::size_t start,
                              const TableOptions& options,
                              const thermometry::SampleRecord& sample,
                              const thermometry::CationSet& cations,
                              const thermometry::ThermometerResult& result);
  void writeRows(const Batch& batch, std::size_t count);
  void write(std::string_view text);
  void handOver();
  void work();
  void stopWorker();

  thermometry::OutputFile file_;
  thermometry::FileIdentity identity_;
  TableOptions options_;
  std::string row_;  // used by the thread that writes

  // Filled by the run's thread; handed over whole to the writing thread.
  Batch filling_, handed_, working_;
  std::size_t fillingCount_ = 0, handedCount_ = 0;
  bool stopping_ = false;
  bool busy_ = false;  // the writing thread holds a batch
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
  std::string error_;  // guarded by mutex_
};
