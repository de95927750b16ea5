// The report's number formatting. A value is first reduced to at most 17
// significant digits of its exact decimal expansion, then cut to the wanted
// decimals with the report's rounding, which also rounds up a 4 followed by
// nines (0.145, stored as 0.14499999999999999001, prints 0.15). Reports
// written over the years depend on this rule, so it is kept exactly.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "decimal_digits.h"
#include "thermometry.h"

namespace thermometry {

namespace {

constexpr int kSignificantDigits = 17;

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

void appendPadded(std::string& out, const char* text, std::size_t length,
                  int width) {
  const std::size_t padding =
      static_cast<int>(length) < width ? width - length : 0;
  char line[64];
  if (padding + length > sizeof line) {
    out.append(padding, ' ');
    out.append(text, length);
    return;
  }
  std::memset(line, ' ', padding);
  std::memcpy(line + padding, text, length);
  out.append(line, padding + length);
}

// Writes `value` with at least `minimum` digits, zeros in front; returns the
// end of the text.
char* writeDigits(char* at, std::uint64_t value, int minimum) {
  const int count = std::max(digitCount(value), minimum);
  char* end = at + count;
  char* p = end;
  while (value >= 100) {
    const std::uint64_t pair = value % 100;
    value /= 100;
    *--p = kDigitPairs[2 * pair + 1];
    *--p = kDigitPairs[2 * pair];
  }
  if (value >= 10) {
    *--p = kDigitPairs[2 * value + 1];
    *--p = kDigitPairs[2 * value];
  } else {
    *--p = static_cast<char>('0' + value);
  }
  while (p > at) *--p = '0';
  return end;
}

// Appends the text ending at `end` and starting at `start`, right-aligned
// in `width`.
void appendRightAligned(std::string& out, char* start, char* end, int width,
                        char* bufferStart) {
  while (end - start < width && start > bufferStart) *--start = ' ';
  if (end - start < width) out.append(width - (end - start), ' ');
  out.append(start, static_cast<std::size_t>(end - start));
}

// The text of `scaled` / 10^decimals, written backwards from the last digit.
void appendScaled(std::string& out, bool negative, std::uint64_t scaled,
                  int decimals, int width) {
  char text[64];
  char* const end = text + sizeof text;
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0);
  if (negative) *--p = '-';
  appendRightAligned(out, p, end, width, text);
}

// A cut value whose value x 10^decimals fits 64 bits.
void appendSmall(std::string& out, bool negative, const Cut& cut, int decimals,
                 int width) {
  // value x 10^decimals = kept x 10^(E + decimals - keptLength)
  const std::uint64_t scaled =
      cut.kept == 0
          ? 0
          : cut.kept * kPowersOfTen[cut.exponent + decimals - cut.keptLength];
  appendScaled(out, negative, scaled, decimals, width);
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
void appendLarge(std::string& out, bool negative, const Cut& cut, int decimals,
                 int width) {
  char keptDigits[20];
  const int kept = cut.kept == 0 ? 0 : cut.keptLength;
  if (kept > 0) writeDigits(keptDigits, cut.kept, kept);
  const int exponent = cut.exponent;

  std::string text;
  if (negative) text.push_back('-');
  if (kept == 0 || exponent <= 0) {
    text.push_back('0');
  } else {
    const int before = std::min(kept, exponent);
    text.append(keptDigits, before);
    text.append(exponent - before, '0');
  }
  text.push_back('.');
  int written = 0;
  if (exponent < 0) {
    written = std::min(-exponent, decimals);
    text.append(written, '0');
  }
  const int fractionStart = std::max(exponent, 0);
  if (kept > fractionStart) {
    const int count = std::min(kept - fractionStart, decimals - written);
    text.append(keptDigits + fractionStart, count);
    written += count;
  }
  text.append(decimals - written, '0');
  appendPadded(out, text.data(), text.size(), width);
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int decimals) {
  if (std::isnan(value)) return appendPadded(out, "Nan", 3, width);
  if (std::isinf(value)) {
    return appendPadded(out, value > 0 ? "+Inf" : "-Inf", 4, width);
  }
  // A negative value keeps its sign even when no digit of it remains.
  const bool negative = std::signbit(value);
  std::uint64_t scaled;
  if (decimals <= 6 && quickScaled(std::fabs(value), decimals, scaled)) {
    return appendScaled(out, negative, scaled, decimals, width);
  }
  Significand d;
  significand(std::fabs(value), d);
  const Cut cut = cutDigits(d, decimals);
  if ((cut.kept == 0 || cut.exponent + decimals <= 19) && decimals <= 19) {
    appendSmall(out, negative, cut, decimals, width);
  } else {
    appendLarge(out, negative, cut, decimals, width);
  }
}

std::string formatFixed(double value, int width, int decimals) {
  std::string text;
  appendFixed(text, value, width, decimals);
  return text;
}

void appendTemperature(std::string& out, double celsius, int width) {
  if (!std::isfinite(celsius)) return appendFixed(out, celsius, width, 1);
  // Whole degrees, ties to even: the default rounding mode.
  const double rounded = std::nearbyint(celsius);
  if (std::fabs(rounded) < 1e18) {
    char text[32];
    char* const end = text + sizeof text;
    char* p = end;
    std::uint64_t magnitude =
        static_cast<std::uint64_t>(std::fabs(static_cast<double>(rounded)));
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    // -0.5 rounds to -0, written without a sign.
    if (rounded < 0) *--p = '-';
    return appendRightAligned(out, p, end, width, text);
  }
  // Beyond that every double is an integer: its exact digits.
  char text[400];
  const char* end = std::to_chars(text, text + sizeof text, rounded,
                                  std::chars_format::fixed, 0)
                        .ptr;
  appendPadded(out, text, static_cast<std::size_t>(end - text), width);
}

}  // namespace thermometry
