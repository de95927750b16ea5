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

#include "thermometry.h"

namespace thermometry {

namespace {

constexpr int kSignificantDigits = 17;

// D and E of the text: magnitude = 0.D x 10^E.
struct Significand {
  char digits[kSignificantDigits];
  int length = 0;
  int exponent = 1;
};

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};

using uint128 = unsigned __int128;

uint128 powerOfTen128(int exponent) {
  if (exponent <= 19) return kPowersOfTen[exponent];
  return uint128{kPowersOfTen[19]} * kPowersOfTen[exponent - 19];
}

// Keeps digits through the units digit or the last non-zero digit.
int exactLength(const char* digits, int length, int exponent) {
  int last = length;
  while (last > 0 && digits[last - 1] == '0') --last;
  return std::max(last, std::min(exponent, length));
}

// Fast path: the 17-digit rounding done in 128-bit integers, for magnitudes
// from about 1e-6 to 2^52 with a fractional binary exponent; false when the
// value lies outside.
bool significandFast(double magnitude, Significand& out) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal
  const std::uint64_t mantissa = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int shift = 1075 - biased;  // magnitude = mantissa / 2^shift
  if (shift <= 0 || shift > 127) return false;

  // First guess of E from the binary exponent, then corrected exactly.
  const int binary = biased - 1023;
  int exponent = static_cast<int>(std::floor(binary * 0.30102999566398119)) + 1;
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

  const uint128 half = uint128{1} << (shift - 1);
  const bool exact = remainder == 0;
  const bool roundUp =
      remainder > half || (remainder == half && (truncated & 1) != 0);
  std::uint64_t value = truncated + (roundUp ? 1 : 0);
  if (value == kPowersOfTen[17]) {
    // Carry out of the first digit.
    out.digits[0] = '1';
    out.length = 1;
    out.exponent = exponent + 1;
    return true;
  }
  for (int i = kSignificantDigits - 1; i >= 0; --i) {
    out.digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.exponent = exponent;
  if (exact) {
    out.length = exactLength(out.digits, kSignificantDigits, exponent);
  } else if (roundUp) {
    // The digits that the carry turned into zeros are dropped.
    int length = kSignificantDigits;
    while (length > 1 && out.digits[length - 1] == '0') --length;
    out.length = length;
  } else {
    out.length = kSignificantDigits;
  }
  return true;
}

// Any finite magnitude: from its exact decimal expansion, which fixed
// notation with 1074 decimals always holds in full.
void significandExact(double magnitude, Significand& out) {
  char text[1100 + 1074];
  const std::to_chars_result result = std::to_chars(
      text, text + sizeof text, magnitude, std::chars_format::fixed, 1074);
  const char* end = result.ptr;
  const char* point = std::find(static_cast<const char*>(text), end, '.');
  // Digits without the point; the units digit is at index pointIndex - 1.
  char digits[sizeof text];
  const int integerDigits = static_cast<int>(point - text);
  std::memcpy(digits, text, integerDigits);
  const int fractionDigits = static_cast<int>(end - point) - 1;
  std::memcpy(digits + integerDigits, point + 1, fractionDigits);
  const int total = integerDigits + fractionDigits;

  int first = 0;
  while (first < total && digits[first] == '0') ++first;
  const int exponent = integerDigits - first;
  int last = total;
  while (last > first && digits[last - 1] == '0') --last;
  const int length = std::max(last, integerDigits) - first;
  const char* d = digits + first;

  out.exponent = exponent;
  if (length <= kSignificantDigits) {
    std::memcpy(out.digits, d, length);
    out.length = length;
    return;
  }
  // Round to 17 digits, ties to even.
  const char next = d[kSignificantDigits];
  bool beyondHalf = next > '5';
  if (next == '5') {
    for (int i = kSignificantDigits + 1; i < length; ++i) {
      if (d[i] != '0') {
        beyondHalf = true;
        break;
      }
    }
  }
  const bool tie = next == '5' && !beyondHalf;
  const bool roundUp =
      beyondHalf || (tie && ((d[kSignificantDigits - 1] - '0') % 2 != 0));
  std::memcpy(out.digits, d, kSignificantDigits);
  out.length = kSignificantDigits;
  if (!roundUp) return;
  int i = kSignificantDigits - 1;
  while (i >= 0 && out.digits[i] == '9') --i;
  if (i < 0) {
    out.digits[0] = '1';
    out.length = 1;
    out.exponent = exponent + 1;
    return;
  }
  ++out.digits[i];
  out.length = i + 1;  // the nines that carried became zeros: dropped
}

void significand(double magnitude, Significand& out) {
  if (magnitude == 0) {
    out.length = 0;
    out.exponent = 1;
    return;
  }
  if (!significandFast(magnitude, out)) significandExact(magnitude, out);
}

// Whether the cut after `kept` digits rounds up: the first dropped digit is
// 5 or more, or it is a 4 that only a run of nines ending in 8 or 9 (the
// last digit aside) separates from the end.
bool cutRoundsUp(const Significand& d, int kept) {
  const int length = d.length;
  const char first = d.digits[kept];
  if (first >= '5') return true;
  if (first != '4') return false;
  // Positions counted from 1: K+1 <= L-3, K+2..L-2 nines, L-1 is 8 or 9.
  if (kept + 1 > length - 3) return false;
  for (int position = kept + 2; position <= length - 2; ++position) {
    if (d.digits[position - 1] != '9') return false;
  }
  const char beforeLast = d.digits[length - 2];
  return beforeLast == '8' || beforeLast == '9';
}

void appendAligned(std::string& out, const char* text, std::size_t length,
                   int width) {
  if (static_cast<int>(length) < width) out.append(width - length, ' ');
  out.append(text, length);
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int decimals) {
  if (std::isnan(value)) return appendAligned(out, "Nan", 3, width);
  if (std::isinf(value)) {
    return appendAligned(out, value > 0 ? "+Inf" : "-Inf", 4, width);
  }

  Significand d;
  significand(std::fabs(value), d);

  // Cut to the digits that `decimals` can show.
  int kept = d.exponent + decimals;
  int exponent = d.exponent;
  if (kept < 0) {
    kept = 0;
  } else if (kept < d.length) {
    if (cutRoundsUp(d, kept)) {
      int i = kept - 1;
      while (i >= 0 && d.digits[i] == '9') --i;
      if (i < 0) {
        d.digits[0] = '1';
        kept = 1;
        ++exponent;
      } else {
        ++d.digits[i];
        kept = i + 1;  // the nines after it became zeros
      }
    }
  } else {
    kept = d.length;
  }

  // Sign, integer part, point and exactly `decimals` digits.
  const std::size_t start = out.size();
  if (std::signbit(value)) out.push_back('-');
  if (kept == 0 || exponent <= 0) {
    out.push_back('0');
  } else {
    const int before = std::min(kept, exponent);
    out.append(d.digits, before);
    out.append(exponent - before, '0');
  }
  out.push_back('.');
  int written = 0;
  if (exponent < 0) {
    written = std::min(-exponent, decimals);
    out.append(written, '0');
  }
  const int fractionStart = std::max(exponent, 0);
  if (kept > fractionStart) {
    const int count = std::min(kept - fractionStart, decimals - written);
    out.append(d.digits + fractionStart, count);
    written += count;
  }
  out.append(decimals - written, '0');

  const int length = static_cast<int>(out.size() - start);
  if (length < width) out.insert(start, width - length, ' ');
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
  char text[400];
  char* end;
  if (rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0) {
    end = std::to_chars(text, text + sizeof text,
                        static_cast<std::int64_t>(rounded))
              .ptr;
  } else {
    end = std::to_chars(text, text + sizeof text, rounded,
                        std::chars_format::fixed, 0)
              .ptr;
  }
  appendAligned(out, text, static_cast<std::size_t>(end - text), width);
}

}  // namespace thermometry
