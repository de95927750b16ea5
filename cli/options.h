// Command line of tavrix-batch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outputs/results_table.h"
#include "readers/open_input.h"
#include "readers/tables/sample_source.h"
#include "science/barometers.h"
#include "uncertainty/monte_carlo.h"

struct Options {
  std::vector<std::string> inputs;
  std::string output;  // empty: each report beside its input; "-": stdout
  std::string csv;     // empty: no table; "-": standard output
  std::string xlsx;    // empty: no workbook; "-": standard output
  std::string plot;    // empty: no P-T diagram
  // --plot-style: "lines", "summary", or empty to choose by the number of
  // samples.
  std::string plotStyle;
  // The table's columns; its evaluation settings are the run's.
  thermometry::ResultsTableOptions table;
  // As --barometer gives them; empty: none chosen.
  std::vector<const thermometry::Barometer*> barometers;
  // Monte Carlo draws of each sample's uncertainty; none when `draws` is 0.
  std::uint32_t monteCarloDraws = 0;
  thermometry::MonteCarloSettings monteCarlo;
  thermometry::InputOptions reading;  // format, sheet, pairing, columns
  // With --all-pairs, an input of more pairs is refused (--max-pairs).
  std::uint64_t mostPairs = tables::kMostPairsByDefault;
  bool quiet = false;  // no notes on standard error
  bool check = false;  // columns and notes only, no report
  bool help = false;
  bool version = false;
};

// A wrong command line; its message is shown with a hint to --help.
struct UsageError {
  std::string message;
};

Options parseArguments(int argc, const char* const* argv);

// "2,3.5,8" as pressures in kbar; refuses anything but numbers of 0 or
// more. A value repeated, or one of the report's own 0, 5, 10 and 15, is
// dropped: its column is there already.
std::vector<double> parsePressures(const std::string& list);

extern const char* const kUsage;
