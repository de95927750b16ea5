// Number texts of the input format: an optional sign, then either "Inf" or
// "Nan" in any case, or a mantissa of digits with at most one "." and an
// optional exponent. Checked against that grammar before conversion, and
// converted without regard to the process locale.
#include <array>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "base/ascii_text.h"
#include "readers/common/number_syntax.h"

namespace thermometry {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that are exact in the 64-bit significand of long double.
constexpr int kMaxExactPower = 27;

constexpr std::array<long double, kMaxExactPower + 1> makeExactPowers() {
  std::array<long double, kMaxExactPower + 1> powers{};
  long double power = 1.0L;
  for (long double& entry : powers) {
    entry = power;
    power *= 10.0L;
  }
  return powers;
}
constexpr auto kExactPowers = makeExactPowers();

locale_t cLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// Exponents beyond this give an infinity or zero in any case: a mantissa of
// at most 255 digits shifts the value by fewer decades than that.
constexpr long kExponentSaturation = 100000;

// Value of the significant digits `digits` times ten to `exponent`, rounded
// once to extended precision.
long double extendedValue(std::string_view digits, long exponent) {
  if (digits.size() <= 19 && exponent >= -kMaxExactPower &&
      exponent <= kMaxExactPower) {
    // Nineteen digits fit the 64-bit significand, so both operands are
    // exact and the one operation rounds once, as the full conversion does.
    std::uint64_t whole = 0;
    for (char c : digits) whole = whole * 10 + static_cast<unsigned>(c - '0');
    const long double exact = static_cast<long double>(whole);
    return exponent >= 0 ? exact * kExactPowers[exponent]
                         : exact / kExactPowers[-exponent];
  }
  char text[kMaxNumberLength + 32];
  std::size_t length = digits.copy(text, kMaxNumberLength);
  length += static_cast<std::size_t>(
      std::snprintf(text + length, sizeof text - length, "e%ld", exponent));
  text[length] = '\0';
  return ::strtold_l(text, nullptr, cLocale());
}

// The common text, a plain decimal of at most 19 digits such as "45.12",
// in one pass; false for anything else, which the full reading handles.
bool parsePlainDecimal(std::string_view text, bool negative, double& value) {
  std::uint64_t whole = 0;
  int digits = 0;
  int fractionDigits = 0;
  bool seenPoint = false;
  for (const char c : text) {
    if (isDigit(c)) {
      whole = whole * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      if (seenPoint) ++fractionDigits;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 19) return false;
  // As in the full reading: both operands exact, one rounding to extended.
  const long double magnitude =
      static_cast<long double>(whole) / kExactPowers[fractionDigits];
  value = static_cast<double>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

std::size_t parseSeparatedDecimal(std::string_view bytes, double& value) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* p = begin;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t whole = 0;
  const char* const integerStart = p;
  while (p != end && isDigit(*p)) {
    whole = whole * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  const auto integerDigits = static_cast<int>(p - integerStart);
  int fractionDigits = 0;
  if (p != end && *p == '.') {
    const char* const fractionStart = ++p;
    while (p != end && isDigit(*p)) {
      whole = whole * 10 + static_cast<unsigned>(*p - '0');
      ++p;
    }
    fractionDigits = static_cast<int>(p - fractionStart);
  }
  // The text must end at a separator within `bytes`: then it is the whole
  // number text that the reader would hand to parseNumber.
  if (p == end || static_cast<unsigned char>(*p) > ' ') return 0;
  const int digits = integerDigits + fractionDigits;
  if (digits == 0 || digits > 19) return 0;
  // As parsePlainDecimal: both operands exact, one rounding to extended.
  const long double magnitude =
      static_cast<long double>(whole) / kExactPowers[fractionDigits];
  value = static_cast<double>(negative ? -magnitude : magnitude);
  return static_cast<std::size_t>(p - begin);
}

bool parseNumber(std::string_view text, double& value) {
  // The reader hands over at most kMaxNumberLength bytes; a longer text is
  // no number of the input format.
  if (text.size() > kMaxNumberLength) return false;
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;  // empty, or a sign alone
  if (parsePlainDecimal(text, negative, value)) return true;

  long double magnitude = 0.0L;
  if (equalsIgnoringCase(text, "inf")) {
    magnitude = std::numeric_limits<long double>::infinity();
  } else if (equalsIgnoringCase(text, "nan")) {
    magnitude = std::numeric_limits<long double>::quiet_NaN();
  } else {
    // Mantissa: collect the significant digits, dropping leading zeros, and
    // count where the point falls.
    char digits[kMaxNumberLength];
    std::size_t digitCount = 0;
    long pointShift = 0;  // value = digits x 10^(pointShift + exponent)
    bool seenPoint = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (isDigit(c)) {
        if (digitCount > 0 || c != '0') digits[digitCount++] = c;
        if (seenPoint) --pointShift;
      } else if (c == '.' && !seenPoint) {
        seenPoint = true;
      } else {
        break;
      }
    }
    long exponent = 0;
    if (i < text.size()) {
      if (text[i] != 'e' && text[i] != 'E') return false;
      ++i;
      if (i == text.size()) return false;  // ends with its exponent letter
      bool negativeExponent = false;
      if (text[i] == '+' || text[i] == '-') {
        negativeExponent = text[i] == '-';
        ++i;
      }
      // A sign without digits after it leaves the exponent at 0.
      for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        if (exponent < kExponentSaturation) {
          exponent = exponent * 10 + (text[i] - '0');
        }
      }
      if (negativeExponent) exponent = -exponent;
    }
    // Trailing zeros only scale the value.
    while (digitCount > 0 && digits[digitCount - 1] == '0') {
      --digitCount;
      ++pointShift;
    }
    if (digitCount > 0) {
      magnitude = extendedValue(std::string_view(digits, digitCount),
                                pointShift + exponent);
    }
  }
  const long double extended = negative ? -magnitude : magnitude;
  value = static_cast<double>(extended);
  return true;
}

}  // namespace thermometry
