// The results of a run as a CSV table (RFC 4180): one row per sample with
// the recalculated analysis, the formula, the site fractions, both
// thermometers and their validity flags, in full double precision.
#pragma once

#include <string>
#include <vector>

#include "thermometry.h"

struct TableOptions {
  std::vector<double> pressures;  // extra temperature columns [kbar]
  bool solvePressureTemperature = false;
};

class CsvTable final : public thermometry::SampleObserver {
 public:
  CsvTable(thermometry::OutputFile file, TableOptions options);

  // The header row; written once, before any sample.
  void writeHeader();
  void sampleWritten(const thermometry::BatchRun& run) override;
  // Flushes and closes the file.
  void close();

  // A failure of the table's own file stops the table, not the reports;
  // its message is kept for the caller.
  bool failed() const { return !error_.empty(); }
  const thermometry::FileIdentity& identity() const { return identity_; }
  const std::string& error() const { return error_; }

  // The header and one sample's row, as text ending in CR LF.
  static void appendHeader(std::string& out, const TableOptions& options);
  static void appendRow(std::string& out, const TableOptions& options,
                        const thermometry::BatchRun& run);

 private:
  // The row into `out` from `start`, growing it when needed; returns where
  // the row ends. `out` may hold more bytes than that.
  static std::size_t writeRow(std::string& out, std::size_t start,
                              const TableOptions& options,
                              const thermometry::BatchRun& run);
  void write(std::string_view text);

  thermometry::OutputFile file_;
  thermometry::FileIdentity identity_;
  TableOptions options_;
  std::string row_;
  std::string error_;
};
