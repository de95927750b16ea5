// The results of a run as rows of a CSV table (RFC 4180): per sample the
// recalculated analysis, the formula, the site fractions, both thermometers
// and their validity flags, numbers in their shortest round-trip text. The
// peer of the report writer: the same evaluated sample, as text for
// spreadsheets instead of people.
#pragma once

#include <string>
#include <vector>

#include "base/sample_record.h"
#include "science/barometers.h"
#include "science/formula.h"
#include "science/thermometers.h"
#include "uncertainty/monte_carlo.h"

namespace thermometry {

// Which columns the table has beyond the fixed ones.
struct ResultsTableOptions {
  std::vector<double> pressures;  // extra temperature columns [kbar]
  // Where each of these barometers meets each thermometer: P, T and flags.
  bool solvePressureTemperature = false;
  std::vector<const Barometer*> barometers;  // empty: Anderson & Smith 1995
  // The Monte Carlo statistics' columns, when the run draws them.
  const MonteCarloSettings* monteCarlo = nullptr;
};

// The barometers a table solves with: those chosen, or Anderson & Smith
// (1995), the one the table has always used.
std::vector<const Barometer*> solvingBarometers(
    const ResultsTableOptions& options);

// The header row, ending in CR LF, appended to `out`.
void appendResultsHeader(std::string& out, const ResultsTableOptions& options);

// One evaluated sample's row, ending in CR LF, appended to `out`.
// `monteCarlo` is the sample's uncertainty when options.monteCarlo is set.
void appendResultsRow(std::string& out, const ResultsTableOptions& options,
                      const SampleRecord& sample, const CationSet& cations,
                      const ThermometerResult& result,
                      const MonteCarloResult* monteCarlo = nullptr);

}  // namespace thermometry
