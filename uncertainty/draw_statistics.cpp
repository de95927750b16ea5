// Summary statistics of draws.
#include "uncertainty/draw_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>

namespace thermometry {

namespace {

// What a statistic of too few draws is.
constexpr double kNoStatistic = std::numeric_limits<double>::quiet_NaN();

// numpy's _lerp: a + (b - a) t, or b - (b - a)(1 - t) for t >= 0.5, which
// keeps the result within [a, b] and exact at t = 1.
double interpolate(double a, double b, double t) {
  const double difference = b - a;
  return t >= 0.5 ? b - difference * (1 - t) : a + difference * t;
}

// The percentile p of n values from its two order statistics: h = (n - 1)
// p / 100, then x[floor h] and x[floor h + 1] given by `at`.
template <typename OrderStatistic>
double interpolatePercentile(std::size_t n, double p, OrderStatistic at) {
  const double h = static_cast<double>(n - 1) * (p / 100);
  const double floorH = std::floor(h);
  const std::size_t k = static_cast<std::size_t>(floorH);
  const double lower = at(k);
  if (k + 1 >= n) return lower;
  return interpolate(lower, at(k + 1), h - floorH);
}

// The sum of term(0) .. term(n - 1) in four running sums, term i in sum
// i mod 4, added as (s0 + s1) + (s2 + s3): a fixed order, so the same bits
// every time, and four independent additions at once.
template <typename Term>
double sumOf(std::size_t n, Term term) {
  double sums[4] = {0, 0, 0, 0};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (std::size_t lane = 0; lane < 4; ++lane) sums[lane] += term(i + lane);
  }
  for (std::size_t lane = 0; i < n; ++i, ++lane) sums[lane] += term(i);
  return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

double rankOf(double p, std::size_t n) {
  return std::floor(static_cast<double>(n - 1) * (p / 100));
}

}  // namespace

double mean(std::span<const double> values) {
  if (values.empty()) return kNoStatistic;
  const double first = values.front();
  const double sum =
      sumOf(values.size(), [&](std::size_t i) { return values[i] - first; });
  return first + sum / static_cast<double>(values.size());
}

double sampleStandardDeviation(std::span<const double> values, double mean) {
  if (values.size() < 2) return kNoStatistic;
  const double sum = sumOf(values.size(), [&](std::size_t i) {
    const double deviation = values[i] - mean;
    return deviation * deviation;
  });
  return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

double correlation(std::span<const double> x, std::span<const double> y) {
  if (x.size() != y.size() || x.size() < 2) return kNoStatistic;
  const double meanX = mean(x);
  const double meanY = mean(y);
  const auto sum = [&](auto term) { return sumOf(x.size(), term); };
  const double xx =
      sum([&](std::size_t i) { return (x[i] - meanX) * (x[i] - meanX); });
  const double yy =
      sum([&](std::size_t i) { return (y[i] - meanY) * (y[i] - meanY); });
  const double xy =
      sum([&](std::size_t i) { return (x[i] - meanX) * (y[i] - meanY); });
  if (xx == 0 || yy == 0) return kNoStatistic;
  return xy / std::sqrt(xx * yy);
}

double percentile(std::span<double> values, double p) {
  if (values.empty()) return kNoStatistic;
  std::sort(values.begin(), values.end());
  return interpolatePercentile(values.size(), p,
                               [values](std::size_t k) { return values[k]; });
}

DrawSummary summarise(std::span<double> values) {
  DrawSummary summary;
  const std::size_t n = values.size();
  summary.count = static_cast<std::uint32_t>(n);
  summary.mean = mean(values);
  summary.sd = sampleStandardDeviation(values, summary.mean);
  if (n == 0) {
    summary.p2_5 = summary.p50 = summary.p97_5 = kNoStatistic;
    return summary;
  }
  const auto at = [values](std::size_t k) { return values[k]; };
  const std::size_t low = static_cast<std::size_t>(rankOf(kLowPercentile, n));
  const std::size_t middle =
      static_cast<std::size_t>(rankOf(kMedianPercentile, n));
  const std::size_t high = static_cast<std::size_t>(rankOf(kHighPercentile, n));
  if (low + 2 > middle || high < middle + 2 || n < 64) {
    // Few values: sort them all.
    std::sort(values.begin(), values.end());
    summary.p2_5 = interpolatePercentile(n, kLowPercentile, at);
    summary.p50 = interpolatePercentile(n, kMedianPercentile, at);
    summary.p97_5 = interpolatePercentile(n, kHighPercentile, at);
    return summary;
  }
  // Partition at the median; then only the few smallest values of the lower
  // part and the few largest of the upper part need an order.
  const auto begin = values.begin();
  const auto rank = [begin](std::size_t k) {
    return begin + static_cast<std::ptrdiff_t>(k);
  };
  std::nth_element(begin, rank(middle), values.end());
  const double aboveMiddle = *std::min_element(rank(middle + 1), values.end());
  summary.p50 = interpolatePercentile(n, kMedianPercentile, [&](std::size_t k) {
    return k == middle ? values[middle] : aboveMiddle;
  });
  std::partial_sort(begin, rank(low + 2), rank(middle));
  summary.p2_5 = interpolatePercentile(n, kLowPercentile, at);
  // Ranks high and high + 1 are the (n - high)th and (n - high - 1)th
  // largest: sorted descending from the end of the upper part.
  const auto reversed = values.rbegin();
  std::partial_sort(reversed, reversed + static_cast<std::ptrdiff_t>(n - high),
                    reversed + static_cast<std::ptrdiff_t>(n - middle - 1),
                    std::greater<>());
  summary.p97_5 = interpolatePercentile(n, kHighPercentile, at);
  return summary;
}

std::size_t keepNumbers(std::span<double> values) {
  std::size_t kept = 0;
  for (const double value : values) {
    if (!std::isnan(value)) values[kept++] = value;
  }
  return kept;
}

}  // namespace thermometry
