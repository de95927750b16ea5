// Number texts of the input format: what is valid, and how it is rounded.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "readers/common/number_syntax.h"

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

// The reader's in-place path against parseNumber. Whenever it takes a
// text, the text must be the whole number text that the reader would have
// handed to parseNumber (up to the first byte of code 32 or less), and the
// value must be the same to the bit. It must take every plain decimal of up
// to 19 digits that ends within the bytes, so that the common case never
// goes the long way.
class InPlaceComparison {
 public:
  void check(const std::string& bytes) {
    ++cases_;
    double inPlace = 12345.0;
    const std::size_t taken =
        thermometry::parseSeparatedDecimal(bytes, inPlace);
    std::size_t wordLength = 0;
    while (wordLength < bytes.size() &&
           static_cast<unsigned char>(bytes[wordLength]) > ' ') {
      ++wordLength;
    }
    const std::string word = bytes.substr(0, wordLength);
    if (taken == 0) {
      if (isPlainDecimal(word) && wordLength < bytes.size()) {
        fail(bytes, "a plain decimal went the long way");
      }
      return;
    }
    ++taken_;
    double expected = 0;
    if (taken != wordLength || wordLength == bytes.size()) {
      fail(bytes, "took " + std::to_string(taken) + " bytes of a word of " +
                      std::to_string(wordLength));
    } else if (!parseNumber(word, expected)) {
      fail(bytes, "took a text that parseNumber refuses");
    } else if (std::memcmp(&inPlace, &expected, sizeof expected) != 0) {
      fail(bytes, "value differs");
    }
  }
  long cases() const { return cases_; }
  long taken() const { return taken_; }
  long failures() const { return failures_; }

 private:
  static bool isPlainDecimal(const std::string& word) {
    std::size_t i = word.empty() || (word[0] != '-' && word[0] != '+') ? 0 : 1;
    int digits = 0;
    int points = 0;
    for (; i < word.size(); ++i) {
      if (word[i] >= '0' && word[i] <= '9') {
        ++digits;
      } else if (word[i] == '.') {
        ++points;
      } else {
        return false;
      }
    }
    return digits >= 1 && digits <= 19 && points <= 1;
  }
  void fail(const std::string& bytes, const std::string& why) {
    if (++failures_ > 20) return;
    std::string shown;
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      shown += byte >= 32 && byte < 127 ? std::string(1, c)
                                        : "\\x" + std::to_string(byte);
    }
    ADD_FAILURE() << why << ": \"" << shown << "\"";
  }
  long cases_ = 0;
  long taken_ = 0;
  long failures_ = 0;
};

TEST(ParseSeparatedDecimal, AgreesWithParseNumberOnEveryShortText) {
  // Every text of up to 5 symbols, then a separator or none, then bytes up
  // to several lengths: the word alone, and with room beyond eight bytes.
  const std::string symbols = "0159.-+e,:/ \x80";
  const std::string ends[] = {
      "", " ", "\n", "\r\n", "\t", std::string(1, '\0'), "\x1f", "\x21", "x"};
  InPlaceComparison comparison;
  std::string text;
  std::vector<std::size_t> index;
  for (std::size_t length = 0; length <= 5; ++length) {
    index.assign(length, 0);
    while (true) {
      text.clear();
      for (const std::size_t i : index) text += symbols[i];
      for (const std::string& end : ends) {
        comparison.check(text + end);
        comparison.check(text + end + "12345678");
      }
      std::size_t place = 0;
      while (place < length && ++index[place] == symbols.size()) {
        index[place++] = 0;
      }
      if (place == length) break;
    }
  }
  EXPECT_EQ(comparison.failures(), 0);
  std::printf("[ compared ] %ld texts, %ld read in place\n", comparison.cases(),
              comparison.taken());
}

TEST(ParseSeparatedDecimal, AgreesWithParseNumberOnRandomTexts) {
  std::mt19937_64 random(20261216);
  const std::string symbols = "0123456789.-+eE,x";
  InPlaceComparison comparison;
  for (int i = 0; i < 2000000; ++i) {
    std::string bytes;
    const int kind = static_cast<int>(random() % 4);
    if (kind == 0) {
      // Random symbols.
      const int length = static_cast<int>(random() % 12);
      for (int j = 0; j < length; ++j)
        bytes += symbols[random() % symbols.size()];
    } else {
      // A plain decimal of 1 to 22 digits, the reader's common case.
      if (random() % 8 == 0) bytes += random() % 2 ? '-' : '+';
      const int digits = 1 + static_cast<int>(random() % (kind == 1 ? 22 : 7));
      const int point = static_cast<int>(random() % (digits + 2));
      for (int j = 0; j < digits; ++j) {
        if (j == point) bytes += '.';
        bytes += static_cast<char>('0' + random() % 10);
      }
      if (point == digits) bytes += '.';
    }
    // Then a separator, perhaps, and some more bytes, perhaps.
    const unsigned char separators[] = {' ', '\n', '\r', '\t', 0, 1, 31, 32};
    if (random() % 8 != 0) bytes += static_cast<char>(separators[random() % 8]);
    const int more = static_cast<int>(random() % 12);
    for (int j = 0; j < more; ++j) bytes += static_cast<char>(random() % 256);
    comparison.check(bytes);
  }
  EXPECT_EQ(comparison.failures(), 0);
  std::printf("[ compared ] %ld texts, %ld read in place\n", comparison.cases(),
              comparison.taken());
}

}  // namespace
