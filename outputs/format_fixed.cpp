// The report's number formatting. A value is first reduced to at most 17
// significant digits of its exact decimal expansion, then cut to the wanted
// decimals with the report's rounding, which also rounds up a 4 followed by
// nines (0.145, stored as 0.14499999999999999001, prints 0.15). Reports
// written over the years depend on this rule, so it is kept exactly.
//
// Texts are written straight into the caller's memory: the report's block
// is built in the output buffer, so each field costs a few stores.
#include "outputs/format_fixed.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "outputs/decimal_digits.h"

namespace thermometry {

namespace {

constexpr int kSignificantDigits = 17;

// Sixteen blanks: a field of the report is padded with one store, and the
// digits then overwrite its end.
constexpr char kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// D and E of the text, magnitude = 0.D x 10^E, with the digit string D held
// as the integer `digits` of exactly `length` digits (none for zero).
struct Significand {
  std::uint64_t digits = 0;
  int length = 0;
  int exponent = 1;
};

using uint128 = unsigned __int128;

uint128 powerOfTen128(int exponent) {
  if (exponent <= 19) return kPowersOfTen[exponent];
  return uint128{kPowersOfTen[19]} * kPowersOfTen[exponent - 19];
}

// Drops trailing zero digits, keeping at least `keep` digits.
void dropTrailingZeros(Significand& d, int keep) {
  for (int chunk : {8, 4, 2, 1}) {
    while (d.length - chunk >= keep && d.digits % kPowersOfTen[chunk] == 0) {
      d.digits /= kPowersOfTen[chunk];
      d.length -= chunk;
    }
  }
}

// Fast path: the 17-digit reduction done in 128-bit integers, for
// magnitudes from about 1e-6 to 2^52; false when the value lies outside.
bool significandFast(double magnitude, Significand& out) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal
  const std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int shift = 1075 - biased;  // magnitude = mantissa / 2^shift
  if (shift <= 0 || shift > 127) return false;

  // E from the binary exponent, floor(binary x log10 2) + 1 (exact for
  // |binary| below 1700), corrected once more when it is one short.
  const int binary = biased - 1023;
  int exponent = ((binary * 78913) >> 18) + 1;
  std::uint64_t truncated = 0;
  uint128 remainder = 0;
  for (int attempt = 0;; ++attempt) {
    const int scale = kSignificantDigits - exponent;
    if (scale < 0 || scale > 22 || attempt > 2) return false;
    const uint128 scaled = uint128{mantissa} * powerOfTen128(scale);
    const uint128 whole = scaled >> shift;
    remainder = scaled - (whole << shift);
    if (whole >= kPowersOfTen[17]) {
      ++exponent;
    } else if (whole < kPowersOfTen[16]) {
      --exponent;
    } else {
      truncated = static_cast<std::uint64_t>(whole);
      break;
    }
  }

  // Round the dropped binary fraction to nearest, ties to even.
  const uint128 half = uint128{1} << (shift - 1);
  const bool exact = remainder == 0;
  const bool roundUp =
      remainder > half || (remainder == half && (truncated & 1) != 0);
  out.digits = truncated + (roundUp ? 1 : 0);
  out.length = kSignificantDigits;
  out.exponent = exponent;
  if (out.digits == kPowersOfTen[17]) {
    // Carry out of the first digit.
    out.digits = 1;
    out.length = 1;
    out.exponent = exponent + 1;
  } else if (exact) {
    // D runs through the units digit or the last non-zero digit.
    dropTrailingZeros(out, std::max(exponent, 1));
  } else if (roundUp) {
    // The nines that the carry turned into zeros are dropped.
    dropTrailingZeros(out, 1);
  }
  return true;
}

// Any finite magnitude: from its exact decimal expansion, which fixed
// notation with 1074 decimals always holds in full.
void significandExact(double magnitude, Significand& out) {
  char text[1100 + 1074];
  const std::to_chars_result result = std::to_chars(
      text, text + sizeof text, magnitude, std::chars_format::fixed, 1074);
  // The digits without the point; the units digit is the last integer one.
  char digits[sizeof text];
  const char* point = std::find(static_cast<const char*>(text),
                                static_cast<const char*>(result.ptr), '.');
  const int integerDigits = static_cast<int>(point - text);
  const int fractionDigits = static_cast<int>(result.ptr - point) - 1;
  std::memcpy(digits, text, integerDigits);
  std::memcpy(digits + integerDigits, point + 1, fractionDigits);
  const int total = integerDigits + fractionDigits;

  int first = 0;
  while (first < total && digits[first] == '0') ++first;
  int last = total;
  while (last > first && digits[last - 1] == '0') --last;
  const int length = std::max(last, integerDigits) - first;
  const char* d = digits + first;

  out.exponent = integerDigits - first;
  out.length = std::min(length, kSignificantDigits);
  out.digits = 0;
  for (int i = 0; i < out.length; ++i)
    out.digits = out.digits * 10 + (d[i] - '0');
  if (length <= kSignificantDigits) return;

  // Round to 17 digits: nearest, an exact half to an even 17th digit.
  const char next = d[kSignificantDigits];
  bool beyondHalf = next > '5';
  for (int i = kSignificantDigits + 1; next == '5' && i < length; ++i) {
    if (d[i] != '0') {
      beyondHalf = true;
      break;
    }
  }
  const bool roundUp = beyondHalf || (next == '5' && out.digits % 2 != 0);
  if (!roundUp) return;  // all 17 digits stay, trailing zeros included
  ++out.digits;
  if (out.digits == kPowersOfTen[17]) {
    out.digits = 1;
    out.length = 1;
    ++out.exponent;
  } else {
    dropTrailingZeros(out, 1);
  }
}

void significand(double magnitude, Significand& out) {
  if (magnitude == 0) {
    out = Significand{};
    return;
  }
  if (!significandFast(magnitude, out)) significandExact(magnitude, out);
}

// The digits that `decimals` can show, as a number `kept` of `keptLength`
// digits with the exponent they then stand at.
struct Cut {
  std::uint64_t kept = 0;
  int keptLength = 0;
  int exponent = 1;
};

// Cuts D after K = E + decimals digits. The dropped digits round the kept
// ones up when the first of them is 5 or more, and also when it is a 4
// followed, up to the last two digits, by nines only and then an 8 or 9 in
// the last but one place. As a number, the dropped tail of R digits then
// reaches 5 x 10^(R-1) - 20 when R is 4 or more (4 99...9 80), and
// 5 x 10^(R-1) otherwise.
Cut cutDigits(const Significand& d, int decimals) {
  Cut cut;
  cut.exponent = d.exponent;
  const int keep = d.exponent + decimals;
  if (keep < 0) return cut;  // no digit remains: the value shows as zero
  if (keep >= d.length) {
    cut.kept = d.digits;
    cut.keptLength = d.length;
    return cut;
  }
  const int dropped = d.length - keep;
  const std::uint64_t unit = kPowersOfTen[dropped];
  const std::uint64_t tail = d.digits % unit;
  const std::uint64_t half = 5 * kPowersOfTen[dropped - 1];
  const std::uint64_t threshold = dropped >= 4 ? half - 20 : half;
  cut.kept = d.digits / unit;
  cut.keptLength = keep;
  if (tail >= threshold) {
    ++cut.kept;
    if (cut.kept == kPowersOfTen[keep]) {
      // Every kept digit was 9, or none was kept: a single 1, one place up.
      cut.kept = 1;
      cut.keptLength = 1;
      ++cut.exponent;
    }
  }
  return cut;
}

// Blanks for a text of `length` bytes right-aligned in `width`; returns
// where the text starts. The caller's room covers 16 bytes and the width.
char* padField(char* at, std::size_t length, int width) {
  std::memcpy(at, kBlanks, sizeof kBlanks);
  if (static_cast<int>(length) >= width) return at;
  const std::size_t padding = width - length;
  if (padding > sizeof kBlanks) std::memset(at, ' ', padding);
  return at + padding;
}

char* writePadded(char* at, const char* text, std::size_t length, int width) {
  char* start = padField(at, length, width);
  std::memcpy(start, text, length);
  return start + length;
}

// The text of `scaled` / 10^decimals, right-aligned in `width`: "-", the
// integer part, "." and exactly `decimals` digits.
char* writeScaled(char* at, bool negative, std::uint64_t scaled, int decimals,
                  int width) {
  const std::uint64_t unit = kPowersOfTen[decimals];
  const std::uint64_t integer = scaled / unit;
  const int integerDigits = digitCount(integer);
  const std::size_t length = (negative ? 1 : 0) + integerDigits + 1 +
                             static_cast<std::size_t>(decimals);
  char* p = padField(at, length, width);
  if (negative) *p++ = '-';
  p = writeDigits(p, integer, integerDigits);
  *p++ = '.';
  return writeDigits(p, scaled - integer * unit, decimals);
}

// A cut value whose value x 10^decimals fits 64 bits.
char* writeSmall(char* at, bool negative, const Cut& cut, int decimals,
                 int width) {
  // value x 10^decimals = kept x 10^(E + decimals - keptLength)
  const std::uint64_t scaled =
      cut.kept == 0
          ? 0
          : cut.kept * kPowersOfTen[cut.exponent + decimals - cut.keptLength];
  return writeScaled(at, negative, scaled, decimals, width);
}

// The usual case, decided without the 17 digits: magnitude x 10^decimals
// below 10^12, with its fraction f clear of the band where the cut rule
// departs from plain rounding. The 17-digit reduction moves f by at most
// 5e-6 there; the cut rounds up whenever f >= 0.5, and never when
// f < 0.498 - 5e-6 (the 4-followed-by-nines rule needs at least 0.498).
// Returns false for the values in between, and for large ones.
bool quickScaled(double magnitude, int decimals, std::uint64_t& scaled) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  const int shift = 1075 - (biased == 0 ? 1 : biased);
  const std::uint64_t mantissa =
      (bits & ((1ULL << 52) - 1)) | (biased == 0 ? 0 : (1ULL << 52));
  if (shift <= 0) return false;
  if (shift > 100) {
    // Below 2^-47: far below half a unit of the sixth decimal.
    scaled = 0;
    return true;
  }
  const uint128 value = uint128{mantissa} * kPowersOfTen[decimals];
  const uint128 whole = value >> shift;
  if (whole >= kPowersOfTen[12]) return false;
  const uint128 fraction = value - (whole << shift);
  const uint128 half = uint128{1} << (shift - 1);
  scaled = static_cast<std::uint64_t>(whole);
  if (fraction >= half) {
    ++scaled;
    return true;
  }
  return fraction < half - (half >> 7);  // f below 0.49609375
}

// Any cut value: integer part, point and exactly `decimals` digits.
char* writeLarge(char* at, bool negative, const Cut& cut, int decimals,
                 int width) {
  char keptDigits[20];
  const int kept = cut.kept == 0 ? 0 : cut.keptLength;
  if (kept > 0) writeDigits(keptDigits, cut.kept, kept);
  const int exponent = cut.exponent;

  // Sign, up to 309 integer digits, point, decimals.
  const std::size_t integerLength =
      kept == 0 || exponent <= 0 ? 1 : static_cast<std::size_t>(exponent);
  const std::size_t length = (negative ? 1 : 0) + integerLength + 1 +
                             static_cast<std::size_t>(decimals);
  char* p = padField(at, length, width);
  if (negative) *p++ = '-';
  if (kept == 0 || exponent <= 0) {
    *p++ = '0';
  } else {
    const int before = std::min(kept, exponent);
    std::memcpy(p, keptDigits, before);
    p += before;
    std::memset(p, '0', exponent - before);
    p += exponent - before;
  }
  *p++ = '.';
  int written = 0;
  if (exponent < 0) {
    written = std::min(-exponent, decimals);
    std::memset(p, '0', written);
    p += written;
  }
  const int fractionStart = std::max(exponent, 0);
  if (kept > fractionStart) {
    const int count = std::min(kept - fractionStart, decimals - written);
    std::memcpy(p, keptDigits + fractionStart, count);
    p += count;
    written += count;
  }
  std::memset(p, '0', decimals - written);
  return p + (decimals - written);
}

// Non-finite values and everything the quick paths leave.
char* writeFixedGeneral(char* at, double value, int width, int decimals) {
  if (std::isnan(value)) return writePadded(at, "Nan", 3, width);
  if (std::isinf(value)) {
    return writePadded(at, value > 0 ? "+Inf" : "-Inf", 4, width);
  }
  // A negative value keeps its sign even when no digit of it remains.
  const bool negative = std::signbit(value);
  std::uint64_t scaled;
  if (decimals <= 6 && quickScaled(std::fabs(value), decimals, scaled)) {
    return writeScaled(at, negative, scaled, decimals, width);
  }
  Significand d;
  significand(std::fabs(value), d);
  const Cut cut = cutDigits(d, decimals);
  if ((cut.kept == 0 || cut.exponent + decimals <= 19) && decimals <= 19) {
    return writeSmall(at, negative, cut, decimals, width);
  }
  return writeLarge(at, negative, cut, decimals, width);
}

// "00" to "99", with a blank for the leading zero of 0 to 9.
constexpr auto kBlankedPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = i < 10 ? ' ' : static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// A short text is assembled right-aligned before `end` in a scratch of
// blanks, at fixed places, and the field then copied out in one 16-byte
// move: no branch on the number of digits, and nothing written before the
// field's start.
struct Scratch {
  static constexpr int kEnd = 32;
  Scratch() { std::memset(bytes, ' ', sizeof bytes); }
  char* end() { return bytes + kEnd; }
  // Copies the field of max(width, length) <= 16 bytes ending at end().
  char* copyField(char* at, int length, int width) {
    const int shown = std::max(width, length);
    std::memcpy(at, end() - shown, 16);
    return at + shown;
  }
  char bytes[kEnd + 16];
};

// Writes the integer part `integer` (at most 15 digits) ending at `units`,
// with a "-" before it when negative; returns the length of both.
[[gnu::always_inline]] inline int writeIntegerPart(char* units, bool negative,
                                                   std::uint64_t integer) {
  int digits;
  if (integer < 100) {
    std::memcpy(units - 2, kBlankedPairs.data() + 2 * integer, 2);
    digits = integer < 10 ? 1 : 2;
  } else if (integer < 1000) {
    // Most temperatures.
    units[-3] = static_cast<char>('0' + integer / 100);
    std::memcpy(units - 2, kDigitPairs + 2 * (integer % 100), 2);
    digits = 3;
  } else {
    digits = digitCount(integer);
    writeDigits(units - digits, integer, digits);
  }
  if (negative) units[-digits - 1] = '-';
  return digits + (negative ? 1 : 0);
}

// The report's fields of 1 to 3 decimals in widths up to 16, which is
// every field of the report: the quickScaled test and rounding done in
// 64-bit arithmetic (a mantissa below 2^53 times 1000 stays below 2^63),
// then the text; everything else goes to writeFixedGeneral.
template <int kDecimals>
[[gnu::always_inline]] inline char* writeFixedField(char* at, double value,
                                                    int width) {
  constexpr std::uint64_t kUnit = kPowersOfTen[kDecimals];
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  int shift = 1075 - biased;  // magnitude = mantissa / 2^shift
  // From 2^52 up, infinities and NaN included: not quick.
  if (shift <= 0 || width > 16) [[unlikely]] {
    return writeFixedGeneral(at, value, width, kDecimals);
  }
  std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  if (shift > 63) {
    // Below 2^-11 (zero and subnormals too) the product lies below
    // 2^63 x 127/128 <= half - half/128: the value shows as zero, as
    // quickScaled finds. A zero mantissa gives just that.
    shift = 63;
    mantissa = 0;
  }
  const std::uint64_t product = mantissa * kUnit;
  const std::uint64_t whole = product >> shift;
  const std::uint64_t fraction = product & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t band = half >> 7;
  // quickScaled hands over a fraction from half - half/128 to below half.
  if (whole >= kPowersOfTen[12] || fraction - (half - band) < band)
      [[unlikely]] {
    return writeFixedGeneral(at, value, width, kDecimals);
  }
  const std::uint64_t scaled = whole + (fraction >= half ? 1 : 0);

  const std::uint64_t integer = scaled / kUnit;
  const std::uint64_t decimals = scaled - integer * kUnit;
  Scratch scratch;
  char* const end = scratch.end();
  if constexpr (kDecimals == 3) {
    end[-3] = static_cast<char>('0' + decimals / 100);
    std::memcpy(end - 2, kDigitPairs + 2 * (decimals % 100), 2);
  } else if constexpr (kDecimals == 2) {
    std::memcpy(end - 2, kDigitPairs + 2 * decimals, 2);
  } else {
    writeDigits(end - kDecimals, decimals, kDecimals);
  }
  end[-kDecimals - 1] = '.';
  const int length =
      writeIntegerPart(end - kDecimals - 1, negative, integer) + 1 + kDecimals;
  return scratch.copyField(at, length, width);
}

// Rounds to whole units, ties to even, as std::nearbyint in the default
// rounding mode, for |value| below 2^52: adding 2^52 leaves no fraction
// bits, so the addition rounds to an integer, and taking 2^52 off again is
// exact.
double nearestWhole(double value) {
  constexpr double kTwoTo52 = 0x1p52;
  return value >= 0 ? (value + kTwoTo52) - kTwoTo52
                    : (value - kTwoTo52) + kTwoTo52;
}

[[gnu::always_inline]] inline char* writeTemperatureField(char* at,
                                                          double celsius,
                                                          int width) {
  // Whole degrees, ties to even: the default rounding mode. Below 1e14 the
  // text has at most 16 bytes.
  if (std::fabs(celsius) < 1e14 && width <= 16) [[likely]] {
    const auto whole = static_cast<std::int64_t>(nearestWhole(celsius));
    // -0.5 rounds to -0, written without a sign.
    const bool negative = whole < 0;
    const std::uint64_t magnitude = negative
                                        ? 0 - static_cast<std::uint64_t>(whole)
                                        : static_cast<std::uint64_t>(whole);
    Scratch scratch;
    const int length = writeIntegerPart(scratch.end(), negative, magnitude);
    return scratch.copyField(at, length, width);
  }
  if (std::fabs(celsius) < 0x1p52) {
    const auto whole = static_cast<std::int64_t>(nearestWhole(celsius));
    const bool negative = whole < 0;
    const std::uint64_t magnitude = negative
                                        ? 0 - static_cast<std::uint64_t>(whole)
                                        : static_cast<std::uint64_t>(whole);
    const int digits = digitCount(magnitude);
    char* p = padField(at, (negative ? 1 : 0) + digits, width);
    if (negative) *p++ = '-';
    return writeDigits(p, magnitude, digits);
  }
  if (!std::isfinite(celsius)) {
    return writeFixedGeneral(at, celsius, width, 1);
  }
  // From 2^52 on every double is an integer: its exact digits.
  char text[400];
  const char* end = std::to_chars(text, text + sizeof text, celsius,
                                  std::chars_format::fixed, 0)
                        .ptr;
  return writePadded(at, text, static_cast<std::size_t>(end - text), width);
}

}  // namespace

char* writeFixed(char* at, double value, int width, int decimals) {
  switch (decimals) {
    case 2:
      return writeFixedField<2>(at, value, width);
    case 3:
      return writeFixedField<3>(at, value, width);
    case 1:
      return writeFixedField<1>(at, value, width);
    default:
      return writeFixedGeneral(at, value, width, decimals);
  }
}

char* writeFixedFields(char* at, const double* values, int count, int width,
                       int decimals) {
  switch (decimals) {
    case 2:
      for (int i = 0; i < count; ++i) {
        at = writeFixedField<2>(at, values[i], width);
      }
      return at;
    case 3:
      for (int i = 0; i < count; ++i) {
        at = writeFixedField<3>(at, values[i], width);
      }
      return at;
    default:
      for (int i = 0; i < count; ++i) {
        at = writeFixed(at, values[i], width, decimals);
      }
      return at;
  }
}

char* writeTemperature(char* at, double celsius, int width) {
  return writeTemperatureField(at, celsius, width);
}

char* writeTemperatures(char* at, const double* values, int count, int width) {
  for (int i = 0; i < count; ++i) {
    at = writeTemperatureField(at, values[i], width);
  }
  return at;
}

void appendFixed(std::string& out, double value, int width, int decimals) {
  char small[400];
  if (fixedTextBound(width, decimals) <= sizeof small) {
    out.append(small, writeFixed(small, value, width, decimals));
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + fixedTextBound(width, decimals));
  char* const end = writeFixed(out.data() + start, value, width, decimals);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string formatFixed(double value, int width, int decimals) {
  std::string text;
  appendFixed(text, value, width, decimals);
  return text;
}

void appendTemperature(std::string& out, double celsius, int width) {
  char small[400];
  if (temperatureTextBound(width) <= sizeof small) {
    out.append(small, writeTemperature(small, celsius, width));
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + temperatureTextBound(width));
  char* const end = writeTemperature(out.data() + start, celsius, width);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace thermometry
