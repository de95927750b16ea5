// Number texts of the input format: what is valid, and how it is rounded.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "test_support.h"

namespace {

using thermometry::parseNumber;

struct ValidCase {
  const char* text;
  double value;
};

TEST(ParseNumber, ReadsValidTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  const ValidCase cases[] = {
      {"45.0", 45.0},
      {"0.65", 0.65},
      {".5", 0.5},
      {"5.", 5.0},
      {"-3e-1", -0.3},
      {"+2", 2.0},
      {"1E3", 1000.0},
      {"1e+2", 100.0},
      {"007", 7.0},
      {"0.000", 0.0},
      {".", 0.0},    // a mantissa without digits reads as 0
      {"e5", 0.0},   // likewise, with an exponent
      {"1e+", 1.0},  // exponent sign without digits: exponent 0
      {"2.5E-", 2.5},
      {"1e0000000000000000000000000000002", 100.0},
      {"Inf", inf},
      {"-INF", -inf},
      {"+iNf", inf},
      {"1e99999999999999999999", inf},  // beyond the extended range
      {"-1e400", -inf},                 // beyond double, within extended
      {"1e-99999999999999999999", 0.0},
      {"12345678901234567890123", 1.2345678901234568e22},
      {"0.1000000000000000000000000000000000001", 0.1},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 12345.0;
    ASSERT_TRUE(parseNumber(c.text, value));
    EXPECT_EQ(value, c.value);
    EXPECT_FALSE(std::signbit(value) != std::signbit(c.value));
  }
}

TEST(ParseNumber, NanInAnyCase) {
  for (const char* text : {"Nan", "nan", "NAN", "-nAn", "+NaN"}) {
    SCOPED_TRACE(text);
    double value = 0;
    ASSERT_TRUE(parseNumber(text, value));
    EXPECT_TRUE(std::isnan(value));
  }
}

TEST(ParseNumber, SignedZerosKeepTheirSign) {
  for (const char* text : {"-0", "-.", "-e5", "-0.000", "-0e+", "-1e-9999"}) {
    SCOPED_TRACE(text);
    double value = 1;
    ASSERT_TRUE(parseNumber(text, value));
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(std::signbit(value));
  }
}

TEST(ParseNumber, RefusesInvalidTexts) {
  const char* cases[] = {
      "",
      "-",
      "+",
      "1e",
      "1E",
      "-e",
      "0,35",
      "1.2.3",
      "+-1",
      "--1",
      "1e5x",
      "1e+5.0",
      "0x1p3",
      "infinity",
      "nan(1)",
      "in",
      "Infx",
      "1 ",
      "e",
      "1e--2",
      "1,",
      "12a",
      "\xEF\xBB\xBF"
      "1",
      "1d5",
      "٣",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    double value = 0;
    EXPECT_FALSE(parseNumber(text, value));
  }
}

// The value is rounded to 80-bit extended precision first, then to double:
// 1 + 2^-53 + 2^-80 becomes the halfway point 1 + 2^-53 in extended
// precision, which then rounds to even, 1.0, where a direct conversion to
// double gives 1 + 2^-52.
TEST(ParseNumber, TextsLongerThanTheReaderHandsOverAreRefused) {
  double value = 0;
  EXPECT_TRUE(parseNumber(std::string(255, '1'), value));
  EXPECT_FALSE(parseNumber(std::string(256, '1'), value));
  EXPECT_FALSE(parseNumber(std::string(300, '1'), value));
}

TEST(ParseNumber, RoundsThroughExtendedPrecision) {
  const char* text =
      "1.00000000000000011102230328969626659539084168049072331996285356581211"
      "090087890625";
  double value = 0;
  ASSERT_TRUE(parseNumber(text, value));
  EXPECT_EQ(value, 1.0);
  EXPECT_NE(std::strtod(text, nullptr), 1.0);
}

// The conversion agrees with the C library's extended conversion followed by
// the cast to double, for short texts (the quick path) and long ones.
TEST(ParseNumber, AgreesWithExtendedConversionOnRandomTexts) {
  const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> digitCount(1, 24);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-40, 40);
  std::uniform_int_distribution<int> coin(0, 3);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    if (coin(random) == 0) text += '-';
    const int count = digitCount(random);
    const int point = std::uniform_int_distribution<int>(0, count)(random);
    for (int j = 0; j < count; ++j) {
      if (j == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    if (coin(random) == 0) text += "e" + std::to_string(exponent(random));
    double value = 0;
    ASSERT_TRUE(parseNumber(text, value)) << text;
    const double expected =
        static_cast<double>(::strtold_l(text.c_str(), nullptr, cLocale));
    ASSERT_EQ(value, expected) << text;
  }
  ::freelocale(cLocale);
}

}  // namespace
