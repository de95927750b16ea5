// Summary statistics of Monte Carlo draws: mean, standard deviation,
// percentiles and correlation, each a pure function of the values in the
// order given, so the same draws give the same bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace thermometry {

// The percentiles reported for every quantity [%].
inline constexpr double kLowPercentile = 2.5;
inline constexpr double kMedianPercentile = 50;
inline constexpr double kHighPercentile = 97.5;

// What the valid draws of one quantity say. NaN where there are too few:
// no valid draw leaves everything NaN; one leaves the standard deviation
// NaN.
struct DrawSummary {
  std::uint32_t count = 0;  // valid draws
  double mean = 0.0;
  double sd = 0.0;  // sample standard deviation, n - 1 in the denominator
  double p2_5 = 0.0;
  double p50 = 0.0;
  double p97_5 = 0.0;
};

// Sums run in a fixed order (four running sums, value i in sum i mod 4):
// the same values give the same bits.
//
// Mean as x0 + sum(x - x0) / n with x0 the first value: n equal values give
// that value exactly.
double mean(std::span<const double> values);
// sqrt(sum((x - mean)^2) / (n - 1)); NaN for fewer than two values.
double sampleStandardDeviation(std::span<const double> values, double mean);
// Pearson's r of paired values; NaN for fewer than two pairs or when either
// has no spread.
double correlation(std::span<const double> x, std::span<const double> y);

// The percentile p [%] of the values by linear interpolation between the
// order statistics, as numpy.percentile by default (Hyndman & Fan 1996,
// type 7): h = (n - 1) p / 100, x[floor h] + (h - floor h) (x[floor h + 1]
// - x[floor h]), the difference taken from the upper value when the
// fraction is 0.5 or more, as numpy does. Reorders `values`.
double percentile(std::span<double> values, double p);

// Summary of `values`: mean and standard deviation in the given order, then
// the three percentiles. Reorders `values`.
DrawSummary summarise(std::span<double> values);

// Moves the values that are not NaN to the front, in their order, and
// returns how many there are.
std::size_t keepNumbers(std::span<double> values);

}  // namespace thermometry
