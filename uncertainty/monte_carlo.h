// Monte Carlo uncertainty of the whole chain: N perturbed copies of an
// analysis and its plagioclase, each run through the formula recalculation
// with its ferric-iron estimate, the validity limits, both thermometers at
// the chosen pressures and the solve with each chosen barometer; per
// sample, the mean, standard deviation and 2.5/50/97.5 percentiles of every
// temperature, pressure and solved temperature, the P-T correlation and how
// often a thermometer was suppressed or a solve found nothing.
//
// Draw d of the sample at position i of the run perturbs every input by its
// own deviate, a function of (seed, i, d, input) alone (counter_random.h):
// results are the same bits whatever the number of threads and however the
// samples are grouped into batches. docs/monte_carlo.md says what is
// perturbed and how, and defines the statistics.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/barometers.h"
#include "science/evaluation.h"
#include "uncertainty/analytical_errors.h"
#include "uncertainty/draw_statistics.h"

namespace thermometry {

// Seed of a run that names none.
inline constexpr std::uint64_t kDefaultMonteCarloSeed = 1994;

struct MonteCarloSettings {
  std::uint32_t draws = 1000;  // N, at least 1
  std::uint64_t seed = kDefaultMonteCarloSeed;
  AnalyticalErrors errors = defaultAnalyticalErrors();
  // Add the thermometers' and barometers' own stated uncertainties as one
  // normal shift per draw each.
  bool calibrationErrors = false;
  // Temperatures at the settings' extra pressures besides the report's
  // four, and each thermometer solved with each of their barometers: what
  // the run's outputs show.
  EvaluationSettings evaluation;
  // And at each sample's own pressure (no valid draw when it has none).
  bool atSamplePressure = true;
  // Worker threads, the caller's included; 0: one per hardware thread.
  unsigned threads = 0;
  // What the draws of one batch may keep [bytes]; at least one sample.
  std::size_t memoryBudget = std::size_t{16} << 20;
};

// The fixed pressures of the temperature summaries: the report's four, then
// the settings' own [kbar].
std::vector<double> monteCarloPressures(const MonteCarloSettings& settings);

// A solve's draws: both summaries over the draws in which the thermometer
// applies and a solution exists.
struct SolutionSummary {
  DrawSummary pressure;      // [kbar]
  DrawSummary temperature;   // [degC]
  double correlation = 0.0;  // Pearson's r of P and T; NaN without spread
  double noSolutionFraction = 0.0;  // of all N draws
};

struct ThermometerSummary {
  // Temperature [degC] over the draws in which the thermometer applies, at
  // each of monteCarloPressures(), then at the sample's own pressure when
  // the settings ask for it.
  std::vector<DrawSummary> atPressure;
  double suppressedFraction = 0.0;             // of all N draws
  std::vector<SolutionSummary> withBarometer;  // as settings.barometers
};

struct MonteCarloResult {
  std::uint32_t draws = 0;
  std::array<ThermometerSummary, 2> thermometers;  // by Thermometer

  const ThermometerSummary& of(Thermometer thermometer) const {
    return thermometers[static_cast<std::size_t>(thermometer)];
  }
};

// A pool of worker threads that evaluates the draws of a batch of samples.
// Memory: the draws of one batch, N values per quantity per sample; nothing
// is allocated per draw, and nothing per sample once the buffers have
// grown. Not itself thread-safe: one caller at a time.
class MonteCarlo {
 public:
  // Raises InOutError for no draws or a barometer that is missing.
  explicit MonteCarlo(MonteCarloSettings settings);
  ~MonteCarlo();
  MonteCarlo(const MonteCarlo&) = delete;
  MonteCarlo& operator=(const MonteCarlo&) = delete;

  const MonteCarloSettings& settings() const;
  // Samples one call may take: as many as the memory budget holds, at
  // least one.
  std::size_t batchCapacity() const;
  unsigned threads() const;

  // Evaluates samples as read (before the formula rewrites anything), the
  // first at position `firstIndex` of the run and the others after it;
  // results[k] for samples[k] (`results` at least as long). Their own
  // 1-sigma errors (SampleRecord::sigma) take the place of the settings'.
  void evaluate(std::span<const SampleRecord> samples, std::uint64_t firstIndex,
                std::span<MonteCarloResult> results);
  void evaluate(const SampleRecord& sample, std::uint64_t index,
                MonteCarloResult& result);

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace thermometry
