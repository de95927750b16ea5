// Summary statistics of draws, on small sets whose statistics are
// published.
#include "uncertainty/draw_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace {

using namespace thermometry;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The textbook example of the standard deviation: mean 5, population
// standard deviation 2, sample standard deviation sqrt(32/7).
TEST(DrawStatistics, MeanAndSampleStandardDeviation) {
  const std::vector<double> values = {2, 4, 4, 4, 5, 5, 7, 9};
  EXPECT_EQ(mean(values), 5.0);
  EXPECT_DOUBLE_EQ(sampleStandardDeviation(values, 5.0), std::sqrt(32.0 / 7));
  EXPECT_TRUE(std::isnan(mean(std::vector<double>{})));
  EXPECT_TRUE(std::isnan(sampleStandardDeviation(std::vector<double>{3.0}, 3)));
}

TEST(DrawStatistics, EqualValuesGiveThatValueExactly) {
  // 0.1 has no exact binary sum: a plain running sum divided by n drifts.
  const std::vector<double> values(100001, 0.1);
  EXPECT_EQ(mean(values), 0.1);
  EXPECT_EQ(sampleStandardDeviation(values, 0.1), 0.0);
  std::vector<double> copy = values;
  const DrawSummary summary = summarise(copy);
  EXPECT_EQ(summary.count, 100001u);
  EXPECT_EQ(summary.p2_5, 0.1);
  EXPECT_EQ(summary.p50, 0.1);
  EXPECT_EQ(summary.p97_5, 0.1);
}

// Linear interpolation between order statistics (numpy's default, the
// "C = 1" variant): for {15, 20, 35, 40, 50} the 5th percentile is 16 and
// the 40th is 29; numpy.percentile([1, 2, 3, 4], [2.5, 50, 97.5]) gives
// 1.075, 2.5 and 3.925.
TEST(DrawStatistics, PercentilesInterpolateLinearly) {
  const struct {
    std::vector<double> values;
    double p;
    double expected;
  } cases[] = {
      {{50, 15, 40, 20, 35}, 5, 16},
      {{50, 15, 40, 20, 35}, 40, 29},
      {{50, 15, 40, 20, 35}, 0, 15},
      {{50, 15, 40, 20, 35}, 100, 50},
      {{4, 3, 2, 1}, 2.5, 1.075},
      {{4, 3, 2, 1}, 50, 2.5},
      {{4, 3, 2, 1}, 97.5, 3.925},
      {{7}, 2.5, 7},
      {{7}, 97.5, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    std::vector<double> values = c.values;
    EXPECT_DOUBLE_EQ(percentile(values, c.p), c.expected);
  }
  EXPECT_TRUE(std::isnan(percentile(std::span<double>{}, 50)));
}

// summarise() selects in steps (the median, then each side); its
// percentiles must be those of a full sort, for every size.
TEST(DrawStatistics, SummaryPercentilesEqualThoseOfASortedCopy) {
  for (const std::size_t n :
       {1,  2,  3,  4,  5,  39,  40,  41,  63,  64,   65,  66,
        79, 80, 81, 82, 83, 199, 200, 201, 999, 1000, 1001}) {
    SCOPED_TRACE(n);
    std::vector<double> values(n);
    for (std::size_t i = 0; i < n; ++i) {
      values[i] = static_cast<double>((i * 37 + 11) % 101) / 7;  // shuffled
    }
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto expected = [&sorted](double p) {
      const double h = static_cast<double>(sorted.size() - 1) * (p / 100);
      const std::size_t k = static_cast<std::size_t>(std::floor(h));
      if (k + 1 >= sorted.size()) return sorted[k];
      return sorted[k] + (h - std::floor(h)) * (sorted[k + 1] - sorted[k]);
    };
    const DrawSummary summary = summarise(values);
    EXPECT_NEAR(summary.p2_5, expected(2.5), 1e-12);
    EXPECT_NEAR(summary.p50, expected(50), 1e-12);
    EXPECT_NEAR(summary.p97_5, expected(97.5), 1e-12);
  }
}

TEST(DrawStatistics, NoValuesSummariseAsNotANumber) {
  const DrawSummary summary = summarise({});
  EXPECT_EQ(summary.count, 0u);
  for (const double value :
       {summary.mean, summary.sd, summary.p2_5, summary.p50, summary.p97_5}) {
    EXPECT_TRUE(std::isnan(value));
  }
}

// Anscombe (1973), data set I: r = 0.816.
TEST(DrawStatistics, Correlation) {
  const std::vector<double> x = {10, 8, 13, 9, 11, 14, 6, 4, 12, 7, 5};
  const std::vector<double> y = {8.04, 6.95, 7.58,  8.81, 8.33, 9.96,
                                 7.24, 4.26, 10.84, 4.82, 5.68};
  EXPECT_NEAR(correlation(x, y), 0.816, 5e-4);
  std::vector<double> line(x.size()), opposite(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    line[i] = 2 * x[i] + 1;
    opposite[i] = -x[i];
  }
  EXPECT_NEAR(correlation(x, line), 1.0, 1e-15);
  EXPECT_NEAR(correlation(x, opposite), -1.0, 1e-15);
  // No spread, or too few pairs: no correlation.
  EXPECT_TRUE(std::isnan(correlation(x, std::vector<double>(x.size(), 3.0))));
  EXPECT_TRUE(std::isnan(
      correlation(std::vector<double>{1.0}, std::vector<double>{2.0})));
}

TEST(DrawStatistics, KeepNumbersKeepsTheOrder) {
  std::vector<double> values = {kNaN, 3, kNaN, 1, 2, kNaN};
  ASSERT_EQ(keepNumbers(values), 3u);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(values[2], 2);
}

}  // namespace
