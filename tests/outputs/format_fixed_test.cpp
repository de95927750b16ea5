// Tests of the report's fixed-point numbers and temperature fields.
//
// formatFixed is checked three ways: against the worked examples of the
// report's number format, against a slow reference written below step by
// step from the formatting rules (the exact decimal expansion of the double
// from its bits in plain digit-string arithmetic, the reduction to 17
// significant digits, the cut to the decimals with its "4 followed by nines"
// case, the text), and by comparing the two over a few million random and
// deliberately awkward values. appendTemperature gets the same treatment
// with a reference for rounding to whole degrees.
#include "outputs/format_fixed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using thermometry::appendFixed;
using thermometry::appendTemperature;
using thermometry::formatFixed;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// ============================================================ reference
//
// Non-negative integers are decimal digit strings, most significant digit
// first ("0" for zero). Everything is done digit by digit, the way one
// would on paper: slow, but easy to check by reading.

std::string withoutLeadingZeros(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

// number * factor for a factor below 2^60: each step computes
// digit * factor + carry, and the carry stays below the factor, so nothing
// overflows 64 bits.
std::string multiplyBy(const std::string& number, std::uint64_t factor) {
  std::string result(number.size(), '0');
  std::uint64_t carry = 0;
  for (std::size_t i = number.size(); i-- > 0;) {
    const std::uint64_t product =
        static_cast<std::uint64_t>(number[i] - '0') * factor + carry;
    result[i] = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  while (carry > 0) {
    result.insert(result.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  return withoutLeadingZeros(result);
}

// number + 1.
std::string plusOne(std::string number) {
  for (std::size_t i = number.size(); i-- > 0;) {
    if (number[i] != '9') {
      ++number[i];
      return number;
    }
    number[i] = '0';
  }
  return "1" + number;
}

// 2^k and 5^k as digit strings, built once by repeated multiplication.
// A finite double is mantissa * 2^k with k from -1074 to 971.
const std::string& powerOfTwo(int k) {
  static const std::vector<std::string> powers = [] {
    std::vector<std::string> table{"1"};
    for (int i = 1; i <= 971; ++i) table.push_back(multiplyBy(table.back(), 2));
    return table;
  }();
  return powers.at(static_cast<std::size_t>(k));
}

const std::string& powerOfFive(int k) {
  static const std::vector<std::string> powers = [] {
    std::vector<std::string> table{"1"};
    for (int i = 1; i <= 1074; ++i)
      table.push_back(multiplyBy(table.back(), 5));
    return table;
  }();
  return powers.at(static_cast<std::size_t>(k));
}

// The exact value of a finite, non-negative double, split at the point.
struct ExactDecimal {
  std::string integer;   // no leading zeros; "0" below 1
  std::string fraction;  // no trailing zeros; empty for an integer
};

ExactDecimal exactDecimal(double magnitude) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int twos;  // magnitude = mantissa * 2^twos
  if (biased == 0) {
    twos = -1074;  // zero and subnormals: no hidden bit
  } else {
    mantissa |= std::uint64_t{1} << 52;
    twos = biased - 1075;
  }
  ExactDecimal exact;
  if (twos >= 0) {
    exact.integer = multiplyBy(powerOfTwo(twos), mantissa);
    return exact;
  }
  // mantissa / 2^k = mantissa * 5^k / 10^k: the last k digits of the
  // product are the fraction.
  const std::size_t k = static_cast<std::size_t>(-twos);
  std::string product = multiplyBy(powerOfFive(-twos), mantissa);
  if (product.size() <= k) product.insert(0, k + 1 - product.size(), '0');
  exact.integer = withoutLeadingZeros(product.substr(0, product.size() - k));
  exact.fraction = product.substr(product.size() - k);
  const std::size_t last = exact.fraction.find_last_not_of('0');
  exact.fraction.resize(last == std::string::npos ? 0 : last + 1);
  return exact;
}

// magnitude = 0.D x 10^E.
struct Significant {
  std::string digits;  // D
  int exponent = 1;    // E
};

Significant significantDigits(double magnitude) {
  if (magnitude == 0) return {"", 1};
  const ExactDecimal exact = exactDecimal(magnitude);
  const std::string all = exact.integer + exact.fraction;
  const std::size_t first = all.find_first_not_of('0');
  const int exponent =
      static_cast<int>(exact.integer.size()) - static_cast<int>(first);
  // D runs through the units digit or the last non-zero digit, whichever
  // lies further right.
  const std::size_t end =
      std::max(all.find_last_not_of('0') + 1, exact.integer.size());
  const std::string d = all.substr(first, end - first);
  if (d.size() <= 17) return {d, exponent};

  // Reduce to 17 digits: nearest, an exact half to an even 17th digit.
  std::string kept = d.substr(0, 17);
  const std::string beyond = d.substr(17);
  bool up;
  if (beyond[0] != '5') {
    up = beyond[0] > '5';
  } else if (beyond.find_first_not_of('0', 1) != std::string::npos) {
    up = true;
  } else {
    up = (kept.back() - '0') % 2 == 1;
  }
  if (!up) return {kept, exponent};  // all 17 stay, trailing zeros too
  // The nines that the carry turns into zeros are dropped.
  while (!kept.empty() && kept.back() == '9') kept.pop_back();
  if (kept.empty()) return {"1", exponent + 1};
  ++kept.back();
  return {kept, exponent};
}

std::string rightAligned(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// The cut to `decimals` and the text, from D and E.
std::string referenceText(const Significant& significant, bool negative,
                          int width, int decimals) {
  const std::string& d = significant.digits;
  int e = significant.exponent;
  const int length = static_cast<int>(d.size());                  // L
  const int k = e + decimals;                                     // K
  auto digitAt = [&d](int position) { return d[position - 1]; };  // from 1

  std::string remaining;
  if (k < 0) {
    remaining = "";
  } else if (k >= length) {
    remaining = d;
  } else {
    remaining = d.substr(0, static_cast<std::size_t>(k));
    const char firstDropped = digitAt(k + 1);
    bool up = firstDropped >= '5';
    if (firstDropped == '4' && k + 1 <= length - 3) {
      bool ninesBetween = true;
      for (int position = k + 2; position <= length - 2; ++position) {
        if (digitAt(position) != '9') ninesBetween = false;
      }
      const char beforeLast = digitAt(length - 1);
      up = ninesBetween && (beforeLast == '8' || beforeLast == '9');
    }
    if (up) {
      const bool allNines =
          remaining.find_first_not_of('9') == std::string::npos;
      if (remaining.empty() || allNines) {
        remaining = "1";
        ++e;
      } else {
        remaining = plusOne(remaining);
      }
    }
  }

  std::string text = negative ? "-" : "";
  const int count = static_cast<int>(remaining.size());
  if (remaining.empty() || e <= 0) {
    text += '0';
  } else {
    const int before = std::min(e, count);
    text += remaining.substr(0, static_cast<std::size_t>(before));
    text.append(static_cast<std::size_t>(e - before), '0');
  }
  text += '.';
  std::string fraction;
  if (e < 0)
    fraction.append(static_cast<std::size_t>(std::min(-e, decimals)), '0');
  if (count > std::max(e, 0)) {
    fraction += remaining.substr(static_cast<std::size_t>(std::max(e, 0)));
  }
  if (static_cast<int>(fraction.size()) > decimals) {
    throw std::logic_error("reference kept more digits than decimals");
  }
  fraction.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
  text += fraction;
  return rightAligned(text, width);
}

std::string referenceFormat(double value, int width, int decimals) {
  if (std::isnan(value)) return rightAligned("Nan", width);
  if (std::isinf(value))
    return rightAligned(value > 0 ? "+Inf" : "-Inf", width);
  return referenceText(significantDigits(std::fabs(value)), std::signbit(value),
                       width, decimals);
}

// Whole degrees, nearest with ties to even, read off the exact expansion.
std::string referenceTemperature(double celsius, int width) {
  if (std::isnan(celsius)) return rightAligned("Nan", width);
  if (std::isinf(celsius)) {
    return rightAligned(celsius > 0 ? "+Inf" : "-Inf", width);
  }
  const ExactDecimal exact = exactDecimal(std::fabs(celsius));
  std::string whole = exact.integer;
  bool up;
  if (exact.fraction.empty() || exact.fraction[0] != '5') {
    up = !exact.fraction.empty() && exact.fraction[0] > '5';
  } else if (exact.fraction.size() > 1) {
    up = true;  // more than a half: the fraction has no trailing zeros
  } else {
    up = (whole.back() - '0') % 2 == 1;  // an exact half
  }
  if (up) whole = plusOne(whole);
  const bool negative = celsius < 0 && whole != "0";
  return rightAligned((negative ? "-" : "") + whole, width);
}

// ============================================================ helpers

double parse(const std::string& text) {
  double value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    throw std::invalid_argument("unparsable test value " + text);
  }
  return value;
}

std::string describe(double value) {
  char text[96];
  std::snprintf(text, sizeof text, "%a (%.17g)", value, value);
  return text;
}

double stepped(double value, int ulps) {
  for (; ulps > 0; --ulps) value = std::nextafter(value, kInf);
  for (; ulps < 0; ++ulps) value = std::nextafter(value, -kInf);
  return value;
}

// Compares formatFixed with the reference for a value and its negation, for
// each of the given decimals (those of the report and around them unless
// told otherwise), in widths picked at random; about one comparison in four
// goes through appendFixed onto a non-empty line.
class Comparison {
 public:
  Comparison() = default;
  explicit Comparison(std::vector<int> decimals)
      : decimals_(std::move(decimals)) {}

  void check(double value) {
    const Significant significant = std::isfinite(value)
                                        ? significantDigits(std::fabs(value))
                                        : Significant{};
    for (const double signedValue : {value, -value}) {
      for (const int decimals : decimals_) {
        const int width = kWidths[choice_() % std::size(kWidths)];
        const std::string expected =
            std::isfinite(signedValue)
                ? referenceText(significant, std::signbit(signedValue), width,
                                decimals)
                : referenceFormat(signedValue, width, decimals);
        std::string actual;
        if (choice_() % 4 == 0) {
          actual = "abc";
          appendFixed(actual, signedValue, width, decimals);
          if (actual.compare(0, 3, "abc") == 0) {
            actual.erase(0, 3);
          } else {
            actual = "<prefix lost> " + actual;
          }
        } else {
          actual = formatFixed(signedValue, width, decimals);
        }
        ++cases_;
        if (actual != expected && ++failures_ <= 25) {
          ADD_FAILURE() << describe(signedValue) << " width " << width
                        << " decimals " << decimals << ": got \"" << actual
                        << "\", expected \"" << expected << "\"";
        }
      }
    }
  }

  void checkAround(double value, int ulps) {
    for (int step = -ulps; step <= ulps; ++step) check(stepped(value, step));
  }

  long cases() const { return cases_; }
  long failures() const { return failures_; }

 private:
  static constexpr int kWidths[] = {0, 6, 4, 7, 1, 9, 12, 5, 20};
  std::vector<int> decimals_ = {1, 2, 3, 4};
  std::minstd_rand choice_{12345};
  long cases_ = 0;
  long failures_ = 0;
};

void report(const Comparison& comparison, const char* what) {
  EXPECT_EQ(comparison.failures(), 0)
      << comparison.failures() << " of " << comparison.cases() << " " << what
      << " differ from the reference";
  std::printf("[ compared ] %ld %s\n", comparison.cases(), what);
}

std::string randomDigits(std::mt19937_64& rng, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) {
    digits += static_cast<char>('0' + rng() % 10);
  }
  return digits;
}

// An integer part of 0 to `maxDigits` digits ("0" for none).
std::string randomInteger(std::mt19937_64& rng, int maxDigits) {
  const int count = static_cast<int>(rng() % (maxDigits + 1));
  return withoutLeadingZeros("0" + randomDigits(rng, count));
}

// ============================================================ examples

struct Example {
  double value;
  int width;
  int decimals;
  const char* text;
};

// The worked examples of the report's number format, with widths 0 where
// only the text before alignment matters.
const Example kExamples[] = {
    // Width 6, 2 decimals, as in the row "wt %".
    {45.0, 6, 2, " 45.00"},
    {0.125, 6, 2, "  0.13"},  // an exact half goes away from zero
    {0.145, 6, 2, "  0.15"},  // 0.14499999999999999001...
    {1.005, 6, 2, "  1.01"},
    {2.675, 6, 2, "  2.68"},
    {9.996, 6, 2, " 10.00"},  // the carry adds an integer digit
    {123.456, 6, 2, "123.46"},
    {1234.5, 6, 2, "1234.50"},  // widens, no truncation
    {-0.001, 6, 2, " -0.00"},
    {-0.0, 6, 2, " -0.00"},
    {0.0, 6, 2, "  0.00"},
    {100.0, 6, 2, "100.00"},
    {1000.0, 6, 2, "1000.00"},
    {1.5, 6, 2, "  1.50"},
    {0.3, 6, 2, "  0.30"},
    {13.0, 6, 2, " 13.00"},
    {0.8, 6, 2, "  0.80"},
    // Width 6, 3 decimals, as in the row "cats".
    {0.0, 6, 3, " 0.000"},
    {1.0005, 6, 3, " 1.001"},
    {2.0625, 6, 3, " 2.063"},
    // Ties and near-ties, 2 decimals, text only.
    {0.125, 0, 2, "0.13"},
    {0.145, 0, 2, "0.15"},
    {0.14499999, 0, 2, "0.15"},  // D shortened to 14499999 by the carry
    {0.1449999, 0, 2, "0.14"},   // 14499989999999999 does not qualify
    {0.005, 0, 2, "0.01"},       // no digit kept, rounds up to one unit
    {0.004, 0, 2, "0.00"},
    // X(ab) in a field of 4.
    {0.345, 4, 2, "0.35"},
    {0.65, 4, 2, "0.65"},
    {10.0, 4, 2, "10.00"},  // lengthens the line
    // Non-finite values.
    {kNan, 6, 2, "   Nan"},
    {-kNan, 6, 3, "   Nan"},
    {kInf, 6, 2, "  +Inf"},
    {-kInf, 6, 3, "  -Inf"},
    {kInf, 2, 2, "+Inf"},
};

TEST(FormatFixedExamples, FormatFixedGivesTheWorkedExamples) {
  for (const Example& example : kExamples) {
    EXPECT_EQ(formatFixed(example.value, example.width, example.decimals),
              example.text)
        << describe(example.value) << " width " << example.width << " decimals "
        << example.decimals;
  }
}

// The reference is only worth comparing against if it gets these right too.
TEST(FormatFixedExamples, ReferenceGivesTheWorkedExamples) {
  for (const Example& example : kExamples) {
    EXPECT_EQ(referenceFormat(example.value, example.width, example.decimals),
              example.text)
        << describe(example.value) << " width " << example.width << " decimals "
        << example.decimals;
  }
}

TEST(FormatFixedExamples, AppendFixedAlignsOnlyItsOwnField) {
  std::string line = "wt %    ";
  appendFixed(line, 45.0, 6, 2);
  appendFixed(line, 1234.5, 6, 2);
  appendFixed(line, -0.0, 6, 2);
  appendFixed(line, kNan, 6, 3);
  EXPECT_EQ(line, "wt %     45.001234.50 -0.00   Nan");
}

TEST(FormatFixedExamples, CutsThatCarryOrKeepNoDigit) {
  // K at or below zero: only the rounding of the first digit can show.
  const Example cases[] = {
      {0.0005, 0, 3, "0.001"},   // 5.000000000000000104e-4: K = 0, rounds up
      {0.00049, 0, 3, "0.000"},  // K = 0, first dropped 4, then an 8
      {0.00004, 0, 3, "0.000"},  // K < 0
      {-0.00004, 0, 3, "-0.000"},
      {0.96, 0, 1, "1.0"},     // every kept digit is 9: carry into units
      {99.96, 0, 1, "100.0"},  // ... and into a new digit
      {0.09996, 0, 3, "0.100"},
      {1e20, 0, 1, "100000000000000000000.0"},
      {1e23, 0, 2, "99999999999999992000000.00"},  // 99999999999999991611392
      {123456789012345678.0, 0, 1, "123456789012345680.0"},
  };
  for (const Example& example : cases) {
    EXPECT_EQ(formatFixed(example.value, example.width, example.decimals),
              example.text)
        << describe(example.value);
    EXPECT_EQ(referenceFormat(example.value, example.width, example.decimals),
              example.text)
        << describe(example.value);
  }
}

// The cut's rounding of a first dropped 4, one condition at a time. Each
// value's D is short (the 17-digit reduction carried, or the expansion is
// short), so the conditions on the positions K+1, L-3, L-2 and L-1 can be
// met or missed on purpose; the D column was worked out independently from
// the exact expansions and pins the reference as well.
struct CutCase {
  const char* text;
  int decimals;
  const char* digits;  // D
  int exponent;        // E
  const char* expected;
};

const CutCase kCutCases[] = {
    // 0.1449999899999999952...: all 17 digits carry into D = 14499999.
    {"0.14499999", 2, "14499999", 0, "0.15"},
    {"0.1449999", 2, "14499989999999999", 0, "0.14"},  // an 8 among nines
    {"0.145", 2, "14499999999999999", 0, "0.15"},
    {"0.345", 2, "34499999999999997", 0, "0.35"},
    {"1.005", 2, "10049999999999999", 1, "1.01"},
    // K+1 = L-3 exactly, one 9, then an 8: rounds up.
    {"0.484985", 2, "484985", 0, "0.49"},
    {"4.84985", 1, "484985", 1, "4.9"},
    // K+1 = L-2: too short to round up.
    {"0.3498", 1, "3498", 0, "0.3"},
    {"2.24498", 2, "224498", 1, "2.24"},
    // A digit other than 9 among the nines.
    {"0.74497985", 2, "74497985", 0, "0.74"},
    // Position L-1 is 7, or 8, or 9.
    {"0.149975", 1, "149975", 0, "0.1"},
    {"0.2149981", 2, "2149981", 0, "0.22"},
    {"0.2449991", 2, "2449991", 0, "0.25"},
    {"0.214999999999998", 2, "214999999999998", 0, "0.22"},
    {"0.8849999999999989", 2, "8849999999999989", 0, "0.89"},
    // A 3 followed by nines never rounds up.
    {"0.339999", 1, "339999", 0, "0.3"},
    // K = 0: the 4 is the first digit of D; rounding up gives one unit.
    {"0.004999", 2, "4999", -2, "0.01"},
    {"0.00499999981", 2, "499999981", -2, "0.01"},
    {"0.0000499989", 4, "499989", -4, "0.0001"},
    {"0.049997", 1, "49997", -1, "0.1"},
    {"0.0499", 1, "499", -1, "0.0"},  // L = 3: too short
    // Rounding up a kept 9 carries into the next digit to the left.
    {"0.094985", 2, "94985", -1, "0.10"},
    // Nearby values whose cut goes down.
    {"2.0044999", 2, "20044998999999999", 1, "2.00"},
    {"2.0044999", 3, "20044998999999999", 1, "2.004"},
    {"2.00449999", 3, "20044999899999998", 1, "2.004"},
    {"0.00049", 3, "48999999999999998", -3, "0.000"},
    // Other cuts, for comparison.
    {"0.0376", 3, "37600000000000001", -1, "0.038"},
    {"9.996", 2, "99960000000000004", 1, "10.00"},
    {"0.0005", 3, "50000000000000001", -3, "0.001"},
    {"1449.9375", 1, "14499375", 4, "1449.9"},
};

TEST(FormatFixedExamples, CutOfAFirstDroppedFour) {
  for (const CutCase& c : kCutCases) {
    const double value = parse(c.text);
    const Significant significant = significantDigits(value);
    EXPECT_EQ(significant.digits, c.digits) << c.text;
    EXPECT_EQ(significant.exponent, c.exponent) << c.text;
    EXPECT_EQ(referenceFormat(value, 0, c.decimals), c.expected) << c.text;
    EXPECT_EQ(formatFixed(value, 0, c.decimals), c.expected) << c.text;
    const std::string negative = std::string("-") + c.expected;
    EXPECT_EQ(formatFixed(-value, 0, c.decimals), negative) << c.text;
  }
}

// The reference's own arithmetic against expansions known independently.
TEST(FormatFixedReference, ExactExpansionsOfKnownDoubles) {
  EXPECT_EQ(exactDecimal(0.1).integer, "0");
  EXPECT_EQ(exactDecimal(0.1).fraction,
            "1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(exactDecimal(0.145).fraction,
            "1449999999999999900079927783735911361873149871826171875");
  EXPECT_EQ(exactDecimal(2.0625).integer, "2");
  EXPECT_EQ(exactDecimal(2.0625).fraction, "0625");
  EXPECT_EQ(exactDecimal(1e23).integer, "99999999999999991611392");
  EXPECT_EQ(exactDecimal(1e23).fraction, "");
  EXPECT_EQ(exactDecimal(9007199254740993.0).integer, "9007199254740992");
  EXPECT_EQ(exactDecimal(std::numeric_limits<double>::max()).integer,
            "1797693134862315708145274237317043567980705675258449965989174768"
            "0315726078002853876058955863276687817154045895351438246423432132"
            "6889464182768467546703537516986049910576551282076245490090389328"
            "9440758685084551339423045832369032229481658085593321233482747978"
            "26204144723168738177180919299881250404026184124858368");
  // The smallest subnormal, 2^-1074: 1074 decimals, 751 significant digits.
  const ExactDecimal tiniest =
      exactDecimal(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(tiniest.integer, "0");
  ASSERT_EQ(tiniest.fraction.size(), 1074u);
  EXPECT_EQ(tiniest.fraction.substr(323, 40),
            "4940656458412465441765687928682213723650");
  EXPECT_EQ(tiniest.fraction.back(), '5');

  const Significant tiny =
      significantDigits(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(tiny.digits, "49406564584124654");
  EXPECT_EQ(tiny.exponent, -323);
  EXPECT_EQ(significantDigits(45.0).digits, "45");
  EXPECT_EQ(significantDigits(45.0).exponent, 2);
  EXPECT_EQ(significantDigits(100.0).digits, "100");  // through the units
  EXPECT_EQ(significantDigits(0.5).digits, "5");
  EXPECT_EQ(significantDigits(0.5).exponent, 0);
  // 21 digits reduced without a carry keep all 17, zeros included.
  EXPECT_EQ(significantDigits(1e20).digits, "10000000000000000");
  EXPECT_EQ(significantDigits(1e20).exponent, 21);
  EXPECT_EQ(significantDigits(1e23).digits, "99999999999999992");
  EXPECT_EQ(significantDigits(0.0).digits, "");
  EXPECT_EQ(significantDigits(0.0).exponent, 1);
}

// ============================================================ random
//
// Sizes: each value is compared for itself and its negation with 1 to 4
// decimals, 8 comparisons; the totals are printed as each test ends.

using testing_support::caseCount;
const int kBitPatterns = caseCount(50000);
const int kBinadeValues = caseCount(100000);
const int kEdgeSteps = caseCount(200);
const int kTieCount = caseCount(12000);
const int kPatternValues = caseCount(16000);
const int kIntegerValues = caseCount(16000);

// Whole 64-bit patterns: every exponent equally likely, so mostly huge and
// tiny values that only the exact path handles, subnormals, NaNs and
// infinities now and then.
TEST(FormatFixedRandom, BitPatternsOverTheWholeRange) {
  std::mt19937_64 rng(0x7A5E1001);
  Comparison comparison;
  for (int i = 0; i < kBitPatterns; ++i) {
    comparison.check(std::bit_cast<double>(rng()));
  }
  report(comparison, "random bit patterns");
}

// Random mantissas in every binade from about 1e-14 to 1e21: the fast
// path's range, both its edges and the exact path just beyond them.
TEST(FormatFixedRandom, BinadesAroundTheFastPath) {
  std::mt19937_64 rng(0x7A5E1002);
  Comparison comparison;
  for (int i = 0; i < kBinadeValues; ++i) {
    const std::uint64_t biased = 1023 - 47 + rng() % (47 + 71);
    const std::uint64_t mantissa = rng() & ((std::uint64_t{1} << 52) - 1);
    comparison.check(std::bit_cast<double>(biased << 52 | mantissa));
  }
  report(comparison, "values from 1e-14 to 1e21");
}

// Walks of consecutive doubles across the places where the fast path
// hands over to the exact one, and across powers of ten and of two where
// E changes.
TEST(FormatFixedRandom, ConsecutiveDoublesAtTheEdges) {
  std::vector<double> anchors = {
      0x1p-24,
      0x1p-21,
      0x1p-20,
      0x1p-19,
      0x1p-18,
      0x1p51,
      0x1p52,
      0x1p53,
      0x1p54,
      0x1p56,
      0x1p57,
      0x1p60,
      0x1p63,
      0x1p64,
      0x1p67,
      1.0,
      0.5,
      2.0,
      1e-320,
      std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::max(),
      0x1p52 - 0.5,
      0x1p52 + 0.5,  // not a tie: 2^52 + 0.5 rounds to even
  };
  for (int power = -9; power <= 23; ++power) {
    anchors.push_back(parse("1e" + std::to_string(power)));
    anchors.push_back(parse("5e" + std::to_string(power)));
    anchors.push_back(parse("9.5e" + std::to_string(power)));
  }
  Comparison comparison;
  for (const double anchor : anchors) {
    comparison.checkAround(anchor, kEdgeSteps);
  }
  report(comparison, "consecutive doubles at the edges");
}

// Decimal ties of the cut (a 5 just after the last shown decimal) and the
// doubles next to them: most are stored a little below or above the tie,
// and their 17 digits decide.
TEST(FormatFixedRandom, DecimalTiesAndTheirNeighbours) {
  std::mt19937_64 rng(0x7A5E1003);
  Comparison comparison;
  for (int k = 0; k < kTieCount; ++k) {
    comparison.check(k / 1000.0 + 0.0005);
    comparison.check(k / 100.0 + 0.005);
    comparison.check(k / 10.0 + 0.05);
    comparison.checkAround(parse(std::to_string(k) + "e-3") + 0.0005, 1);
    const std::string whole = std::to_string(k / 100);
    const std::string hundredths = std::to_string(100 + k % 100).substr(1);
    comparison.checkAround(parse(whole + "." + hundredths + "5"), 2);
  }
  for (int i = 0; i < kTieCount; ++i) {
    const int decimals = 1 + static_cast<int>(rng() % 4);
    const std::string text =
        randomInteger(rng, 15) + "." + randomDigits(rng, decimals) + "5";
    comparison.checkAround(parse(text), 2);
  }
  report(comparison, "decimal ties and neighbours");
}

// A 4 right after the last shown decimal, followed by a run of nines and a
// short tail: the values whose rounding up is decided by the rule for a 4
// followed by nines, with the doubles next to them.
TEST(FormatFixedRandom, FourFollowedByNines) {
  std::mt19937_64 rng(0x7A5E1004);
  const char* const tails[] = {"",   "8",  "9",  "7",  "0", "85",
                               "95", "81", "99", "89", "5", "1"};
  Comparison comparison;
  for (int i = 0; i < kPatternValues; ++i) {
    const int shown = 1 + static_cast<int>(rng() % 4);
    std::string decimalsText = randomDigits(rng, shown);
    if (rng() % 4 == 0) decimalsText = std::string(shown, '0');
    const int nines = static_cast<int>(rng() % 19);
    std::string tail = tails[rng() % std::size(tails)];
    if (rng() % 4 == 0) tail += randomDigits(rng, 1 + rng() % 3);
    const std::string integer = rng() % 2 ? "0" : randomInteger(rng, 12);
    const std::string text = integer + "." + decimalsText + "4" +
                             std::string(static_cast<std::size_t>(nines), '9') +
                             tail;
    comparison.checkAround(parse(text), 2);
  }
  // The same written with an exponent, to reach tiny and large magnitudes.
  for (int i = 0; i < kPatternValues; ++i) {
    const std::string digits = randomDigits(rng, 1 + rng() % 4) + "4" +
                               std::string(rng() % 19, '9') +
                               tails[rng() % std::size(tails)];
    const int exponent = -12 + static_cast<int>(rng() % 34);
    comparison.checkAround(
        parse("0." + digits + "e" + std::to_string(exponent)), 1);
  }
  report(comparison, "4-followed-by-nines values");
}

// Values whose expansion has nines through the 17th digit, so that the
// reduction to 17 digits carries and drops the zeros it makes, sometimes
// out of the first digit.
TEST(FormatFixedRandom, SeventeenDigitCarries) {
  std::mt19937_64 rng(0x7A5E1005);
  Comparison comparison;
  for (int i = 0; i < kPatternValues; ++i) {
    const int prefix = static_cast<int>(rng() % 16);
    std::string digits = std::string(1, static_cast<char>('1' + rng() % 9)) +
                         randomDigits(rng, prefix);
    digits.append(static_cast<std::size_t>(17 - prefix + rng() % 4), '9');
    digits += randomDigits(rng, rng() % 3);
    if (rng() % 3 == 0) digits = std::string(17 + rng() % 4, '9');
    const int exponent = -10 + static_cast<int>(rng() % 36);
    comparison.checkAround(
        parse("0." + digits + "e" + std::to_string(exponent)), 3);
  }
  report(comparison, "values with a carry in the 17-digit reduction");
}

// Integers of 1 to 20 digits (1e15 to 1e20 more often), and halves of
// integers below 2^52, which are exact ties of rounding to whole units.
TEST(FormatFixedRandom, IntegersAndHalves) {
  std::mt19937_64 rng(0x7A5E1006);
  Comparison comparison;
  for (int i = 0; i < kIntegerValues; ++i) {
    const int digits = rng() % 2 ? 16 + static_cast<int>(rng() % 6)
                                 : 1 + static_cast<int>(rng() % 21);
    const std::string text =
        std::string(1, static_cast<char>('1' + rng() % 9)) +
        randomDigits(rng, digits - 1);
    comparison.checkAround(parse(text), 2);
    const double half =
        static_cast<double>(rng() >> (12 + rng() % 52)) + 0.5;  // exact
    comparison.check(half);
    comparison.check(half / 10);
    comparison.check(half / 1000);
  }
  report(comparison, "integers and halves");
}

// Subnormals, the smallest normals and the largest doubles, which need the
// longest expansions.
TEST(FormatFixedRandom, TinyAndHugeMagnitudes) {
  std::mt19937_64 rng(0x7A5E1007);
  Comparison comparison;
  for (int i = 0; i < kBitPatterns / 10; ++i) {
    const std::uint64_t mantissa = rng() & ((std::uint64_t{1} << 52) - 1);
    comparison.check(std::bit_cast<double>(mantissa >> rng() % 52));
    comparison.check(std::bit_cast<double>((rng() % 40) << 52 | mantissa));
    comparison.check(
        std::bit_cast<double>((2046 - rng() % 40) << 52 | mantissa));
  }
  report(comparison, "subnormal, tiny and huge values");
}

// Small odd numbers times every power of two: short, exact expansions over
// the whole range, including the ties at the 18th digit that only such
// values have (5 x 2^-24 = 2.98023223876953125e-7 keeps ...312). Far more
// decimals than the report uses, so that all 17 digits of tiny values show
// as well.
TEST(FormatFixedRandom, SmallOddNumbersTimesEveryPowerOfTwo) {
  Comparison comparison({1, 2, 3, 4, 10, 20, 30});
  const int odds = caseCount(20);
  for (int odd = 1; odd < 2 * odds; odd += 2) {
    for (int power = -1080; power <= 1024; ++power) {
      comparison.check(std::ldexp(static_cast<double>(odd), power));
    }
  }
  report(comparison, "small odd numbers times powers of two");
}

// Random values from 1e-30 to 1e30 cut to 5 to 30 decimals: the cut lands
// in the middle of the digits of tiny values too, which the exact path
// handles.
TEST(FormatFixedRandom, ManyDecimals) {
  std::mt19937_64 rng(0x7A5E1009);
  Comparison comparison({5, 8, 12, 17, 23, 30});
  for (int i = 0; i < kBitPatterns / 2; ++i) {
    const std::uint64_t biased = 1023 - 100 + rng() % 200;
    const std::uint64_t mantissa = rng() & ((std::uint64_t{1} << 52) - 1);
    comparison.check(std::bit_cast<double>(biased << 52 | mantissa));
  }
  report(comparison, "values with 5 to 30 decimals");
}

// ============================================================ temperatures

struct TemperatureExample {
  double celsius;
  int width;
  const char* text;
};

const TemperatureExample kTemperatureExamples[] = {
    {650.5, 6, "   650"},  // a half goes to the even neighbour
    {651.5, 6, "   652"},
    {792.67, 6, "   793"},
    {-273.0, 6, "  -273"},
    {-0.5, 6, "     0"},  // no sign on a zero
    {-0.4, 6, "     0"},
    {-0.0, 6, "     0"},
    {0.0, 6, "     0"},
    {0.5, 6, "     0"},
    {1.5, 6, "     2"},
    {2.5, 6, "     2"},
    {-1.5, 6, "    -2"},
    {-2.5, 6, "    -2"},
    {-2.5000000000000004, 6, "    -3"},
    {0.49999999999999994, 6, "     0"},  // a naive +0.5 gives 1
    {4503599627370495.5, 6, "4503599627370496"},
    {4503599627370494.5, 6, "4503599627370494"},
    {123456.0, 3, "123456"},  // widens
    {-12345.0, 6, "-12345"},
    {5.0, 0, "5"},
    // Beyond the 64-bit integers: the exact digits of the rounded value.
    {-0x1p63, 6, "-9223372036854775808"},
    {0x1p63, 6, "9223372036854775808"},
    {0x1p64, 6, "18446744073709551616"},
    {-1e19, 6, "-10000000000000000000"},
    {1e23, 6, "99999999999999991611392"},
    {1e300, 6,
     "1000000000000000052504760255204420248704468581108159154915854115511802"
     "4579889081957863713750804478640437044438328838781769425232353604305756"
     "4479218478670698284838720092657580373783023379478809005936895323497079"
     "9945081119038967640880074652742780142494579258788820056842838115669472"
     "196386865459400540160"},
    // Not a finite number.
    {kNan, 6, "   Nan"},
    {-kNan, 6, "   Nan"},
    {kInf, 6, "  +Inf"},
    {-kInf, 6, "  -Inf"},
};

TEST(AppendTemperatureExamples, GivesTheWorkedExampleFields) {
  for (const TemperatureExample& example : kTemperatureExamples) {
    std::string field;
    appendTemperature(field, example.celsius, example.width);
    EXPECT_EQ(field, example.text) << describe(example.celsius);
    EXPECT_EQ(referenceTemperature(example.celsius, example.width),
              example.text)
        << describe(example.celsius);
  }
}

TEST(AppendTemperatureExamples, AppendsToTheRow) {
  std::string row = "   T (ed-tr)";
  for (const double celsius : {792.67, 750.2, 707.0, 664.5}) {
    appendTemperature(row, celsius, 6);
  }
  row += "   degC";
  EXPECT_EQ(row, "   T (ed-tr)   793   750   707   664   degC");
}

TEST(AppendTemperatureRandom, MatchesTheReference) {
  std::mt19937_64 rng(0x7A5E1008);
  std::vector<double> values;
  for (int i = 0; i < kIntegerValues; ++i) {
    values.push_back(std::bit_cast<double>(rng()));
    values.push_back(std::uniform_real_distribution<double>(-3000, 3000)(rng));
    const double whole = static_cast<double>(static_cast<std::int64_t>(rng()) >>
                                             (11 + rng() % 53));
    values.push_back(whole + 0.5);  // exact below 2^52
    values.push_back(whole + 0.25 * static_cast<double>(rng() % 4));
    const std::uint64_t biased = 1023 + 50 + rng() % 30;  // 2^50 to 2^80
    values.push_back(std::bit_cast<double>(
        biased << 52 | (rng() & ((std::uint64_t{1} << 52) - 1))));
  }
  for (const double anchor : {0x1p52, 0x1p53, 0x1p63, -0x1p63, 0x1p64, 0.5}) {
    for (int step = -kEdgeSteps; step <= kEdgeSteps; ++step) {
      values.push_back(stepped(anchor, step));
    }
  }
  long failures = 0;
  long cases = 0;
  const int widths[] = {6, 0, 3, 25, 16};
  for (const double value : values) {
    for (const double signedValue : {value, -value}) {
      const int width = widths[cases % std::size(widths)];
      std::string actual = "x";
      appendTemperature(actual, signedValue, width);
      actual.erase(0, 1);
      const std::string expected = referenceTemperature(signedValue, width);
      ++cases;
      if (actual != expected && ++failures <= 25) {
        ADD_FAILURE() << describe(signedValue) << " width " << width
                      << ": got \"" << actual << "\", expected \"" << expected
                      << "\"";
      }
    }
  }
  EXPECT_EQ(failures, 0) << failures << " of " << cases << " differ";
  std::printf("[ compared ] %ld temperatures\n", cases);
}

}  // namespace
