// The results of a run as rows of a CSV table (RFC 4180): per sample the
// recalculated analysis, the formula, the site fractions, both thermometers
// and their validity flags, numbers in their shortest round-trip text. The
// peer of the report writer: the same evaluated sample, as text for
// spreadsheets instead of people.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/sample_record.h"
#include "outputs/sample_observer.h"
#include "science/barometers.h"
#include "science/evaluation.h"
#include "science/formula.h"
#include "science/thermometers.h"
#include "uncertainty/monte_carlo.h"

namespace thermometry {

// Which columns the table has beyond the fixed ones.
struct ResultsTableOptions {
  // Temperature columns at the extra pressures; and, with
  // solvePressureTemperature, where each barometer meets each thermometer:
  // P, T and flags. The run evaluates what these settings ask for.
  EvaluationSettings evaluation;
  bool solvePressureTemperature = false;
  // The Monte Carlo statistics' columns, when the run draws them.
  const MonteCarloSettings* monteCarlo = nullptr;
};

// The columns whose cells are the user's own text (the sample's name, its
// notes), text even where one reads as a number.
inline constexpr std::string_view kSampleColumn = "sample";
inline constexpr std::string_view kNotesColumn = "notes";
inline bool isUserTextColumn(std::string_view heading) {
  return heading == kSampleColumn || heading == kNotesColumn;
}

// The header row, ending in CR LF, appended to `out`.
void appendResultsHeader(std::string& out, const ResultsTableOptions& options);

// One evaluated sample's row, ending in CR LF, appended to `out`; its
// evaluation was made with options.evaluation, its uncertainty with
// options.monteCarlo when that is set.
void appendResultsRow(std::string& out, const ResultsTableOptions& options,
                      const EvaluatedSample& evaluated);

}  // namespace thermometry
