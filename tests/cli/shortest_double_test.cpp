// The table's numbers: the same text as std::to_chars, which reads back as
// the same double.
#include "shortest_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string expected(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string shortest(double value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

void checkAround(double value, int neighbours) {
  for (int i = 0; i < neighbours; ++i) {
    for (const double v : {value, -value}) {
      ASSERT_EQ(shortest(v), expected(v)) << std::hexfloat << v;
    }
    value = std::nextafter(value, std::numeric_limits<double>::infinity());
  }
}

TEST(AppendShortest, Examples) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {45.0, "45"},
      {0.65, "0.65"},
      {0.1, "0.1"},
      {1e15, "1e+15"},
      {123456.0, "123456"},
      {0.001, "0.001"},
      {0.0001, "1e-04"},
      {1e-5, "1e-05"},
      {-0.0, "-0"},
      {0.0, "0"},
      {792.6730307512416, "792.6730307512416"},
      {4503599627370496.0, "4503599627370496"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {1.0 / 3, "0.3333333333333333"},
      {2.0 / 3, "0.6666666666666666"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shortest(c.value), c.text);
    EXPECT_EQ(shortest(c.value), expected(c.value));
  }
}

TEST(AppendShortest, AgreesWithToCharsOnRandomValues) {
  std::mt19937_64 random(0x5407);
  // Whole binades of the fast range and around it.
  std::uniform_int_distribution<int> binade(-14, 56);
  for (int i = 0; i < 600000; ++i) {
    const double value =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(random() >> 11), -53),
                   binade(random));
    checkAround(value, 1);
  }
  // Short decimals as typed into analyses, and their neighbours.
  std::uniform_int_distribution<int> digits(0, 99999999);
  for (int i = 0; i < 200000; ++i) {
    const int places = static_cast<int>(random() % 8);
    const double value = digits(random) / std::pow(10.0, places);
    checkAround(value, 3);
  }
  // Powers of two (the gap below is half the gap above), integers, and
  // random bit patterns anywhere.
  for (int exponent = -20; exponent < 60; ++exponent) {
    checkAround(std::ldexp(1.0, exponent), 5);
    checkAround(std::nextafter(std::ldexp(1.0, exponent), 0.0), 1);
  }
  for (int i = 0; i < 100000; ++i) {
    checkAround(static_cast<double>(random() % 100000000000ULL), 1);
    const double any = std::bit_cast<double>(random());
    if (std::isfinite(any)) checkAround(any, 1);
  }
}

TEST(AppendShortest, ReadsBackAsTheSameDouble) {
  std::mt19937_64 random(0x5408);
  for (int i = 0; i < 200000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = shortest(value);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back),
              std::bit_cast<std::uint64_t>(value))
        << text;
  }
}

}  // namespace
