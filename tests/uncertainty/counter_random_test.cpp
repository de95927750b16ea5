// The Monte Carlo's random numbers: Philox4x32-10 against the published
// known-answer vectors, the normal quantile against tabulated values, and
// the deviates against the standard normal distribution.
#include "uncertainty/counter_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace thermometry;

// The three philox4x32 10 lines of kat_vectors in the Random123 library of
// Salmon et al. (2011): counter, key, expected output.
struct KnownAnswer {
  PhiloxCounter counter;
  PhiloxKey key;
  PhiloxCounter expected;
};

TEST(Philox4x32, MatchesThePublishedKnownAnswers) {
  const KnownAnswer answers[] = {
      {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
      {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
       {0xffffffff, 0xffffffff},
       {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
      {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
       {0xa4093822, 0x299f31d0},
       {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
  };
  for (const KnownAnswer& answer : answers) {
    EXPECT_EQ(philox4x32(answer.counter, answer.key), answer.expected);
  }
}

TEST(UniformOpen, StaysInsideTheUnitInterval) {
  EXPECT_EQ(uniformOpen(0), 0x1.0p-54);
  EXPECT_EQ(uniformOpen(~std::uint64_t{0}), 1 - 0x1.0p-54);
  EXPECT_EQ(uniformOpen(std::uint64_t{1} << 63), 0.5 + 0x1.0p-54);
}

// Tabulated quantiles of the standard normal distribution.
TEST(StandardNormalQuantile, MatchesTabulatedValues) {
  const struct {
    double p;
    double x;
    double tolerance;
  } table[] = {
      {0.5, 0.0, 0.0},
      {0.8413447460685429, 1.0, 1e-14},  // Phi(1)
      {0.975, 1.959963984540054, 1e-14},
      {0.995, 2.5758293035489004, 1e-14},
      {0.999, 3.090232306167813, 1e-14},
      {0.05, -1.6448536269514722, 1e-14},
      {1e-10, -6.361340902404056, 1e-12},
      // Beyond r = 5; 50-digit root of Phi(x) = 1e-300 (mpmath).
      {1e-300, -37.0470962993612, 1e-10},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.p);
    EXPECT_NEAR(standardNormalQuantile(row.p), row.x, row.tolerance);
    // Symmetric, where 1 - p keeps enough digits of p.
    if (row.p >= 1e-3) {
      EXPECT_NEAR(standardNormalQuantile(1 - row.p), -row.x, 1e-12);
    }
  }
  EXPECT_EQ(standardNormalQuantile(0), -HUGE_VAL);
  EXPECT_EQ(standardNormalQuantile(1), HUGE_VAL);
  EXPECT_TRUE(std::isnan(standardNormalQuantile(1.5)));
  EXPECT_TRUE(std::isnan(
      standardNormalQuantile(std::numeric_limits<double>::quiet_NaN())));
}

constexpr std::uint64_t kSeed = 1994;

// A million deviates, both of each pair, over draws and samples. The
// tolerances are about five standard errors: 1/sqrt(n) for the mean,
// 1/sqrt(2n) for the standard deviation, sqrt(p(1 - p)/n) for a fraction.
TEST(NormalPair, HasTheStandardNormalDistribution) {
  constexpr int kDraws = 250000;
  double sum = 0, squares = 0, product = 0;
  long belowMinusOne = 0, aboveTwo = 0, negative = 0;
  long n = 0;
  for (std::uint64_t sample = 0; sample < 2; ++sample) {
    for (std::uint32_t draw = 0; draw < kDraws; ++draw) {
      const auto z = normalPair(kSeed, sample, draw, 3);
      product += z[0] * z[1];
      for (const double x : z) {
        sum += x;
        squares += x * x;
        belowMinusOne += x < -1;
        aboveTwo += x > 2;
        negative += x < 0;
        ++n;
      }
    }
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 0.0, 5 / std::sqrt(n));
  EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 1.0,
              5 / std::sqrt(2.0 * n));
  // The two deviates of a pair are independent.
  EXPECT_NEAR(product / (n / 2), 0.0, 5 / std::sqrt(n / 2.0));
  const auto fraction = [n](long count, double expected) {
    EXPECT_NEAR(static_cast<double>(count) / n, expected,
                5 * std::sqrt(expected * (1 - expected) / n));
  };
  fraction(belowMinusOne, 0.15865525393145707);  // Phi(-1)
  fraction(aboveTwo, 0.022750131948179209);      // 1 - Phi(2)
  fraction(negative, 0.5);
}

TEST(NormalPair, IsAFunctionOfItsKeyAlone) {
  const auto a = normalPair(7, 123456789012345, 42, 5);
  const auto b = normalPair(7, 123456789012345, 42, 5);
  EXPECT_EQ(a, b);
  // Every part of the key changes the deviates.
  EXPECT_NE(normalPair(8, 123456789012345, 42, 5), a);
  EXPECT_NE(normalPair(7, 123456789012346, 42, 5), a);
  EXPECT_NE(normalPair(7, 123456789012345 + (std::uint64_t{1} << 32), 42, 5),
            a);
  EXPECT_NE(normalPair(7, 123456789012345, 43, 5), a);
  EXPECT_NE(normalPair(7, 123456789012345, 42, 6), a);
  EXPECT_NE(normalPair(7 + (std::uint64_t{1} << 32), 123456789012345, 42, 5),
            a);
}

}  // namespace
