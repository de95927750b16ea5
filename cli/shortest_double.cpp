// Shortest text that reads back as the same double, as std::to_chars gives
// it, but faster for the magnitudes a results table holds: the digits are
// found in exact 128-bit integer arithmetic within the double's rounding
// interval, and std::to_chars does the rest.
#include "shortest_double.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "decimal_digits.h"

namespace {

using thermometry::digitCount;
using thermometry::kDigitPairs;
using thermometry::kPowersOfTen;

using uint128 = unsigned __int128;

// The shortest digits and their decimal exponent (value = digits 10^exponent)
// for 1e-3 <= magnitude < 2^52, powers of two aside; false otherwise.
//
// The value is scaled by the power of ten 10^scale that brings the width of
// its rounding interval (one unit in its last place) to between 1 and 10.
// At that scale at most one multiple of 10 lies in the interval: when one
// does, it is the shortest text (less any further trailing zeros);
// otherwise the integer nearest the value is (Giulietti's Schubfach idea,
// here in exact integer arithmetic).
bool shortestDigits(double magnitude, std::uint64_t& digits, int& exponent) {
  if (!(magnitude >= 1e-3 && magnitude < 4503599627370496.0)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const std::uint64_t fractionBits = bits & ((1ULL << 52) - 1);
  // Below a power of two the interval is narrower: left to std::to_chars.
  if (fractionBits == 0) return false;
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = fractionBits | (1ULL << 52);
  const bool boundsIncluded = (mantissa & 1) == 0;  // round half to even

  // magnitude = 2 mantissa / 2^shift; the interval is that +- 1 / 2^shift.
  const int shift = 1076 - biased;
  const int ulpExponent = biased - 1075;             // ulp = 2^ulpExponent
  const int scale = -((ulpExponent * 78913) >> 18);  // -floor(log10 ulp)
  if (scale < 0 || scale > 19) return false;
  const uint128 unit = kPowersOfTen[scale];
  const uint128 value = uint128{2 * mantissa} * unit;  // x 2^shift
  const uint128 lower = value - unit;
  const uint128 upper = value + unit;
  // The integers in the interval run from `first` to `last`.
  const uint128 mask = (uint128{1} << shift) - 1;
  const std::uint64_t first =
      boundsIncluded ? static_cast<std::uint64_t>((lower + mask) >> shift)
                     : static_cast<std::uint64_t>(lower >> shift) + 1;
  const std::uint64_t last =
      boundsIncluded ? static_cast<std::uint64_t>(upper >> shift)
                     : static_cast<std::uint64_t>((upper + mask) >> shift) - 1;
  // Bitwise rather than short-circuit: the outcomes are unpredictable, and
  // mispredicted branches would cost more than the comparisons.
  const auto inInterval = [first, last](std::uint64_t candidate) {
    return (first <= candidate) & (candidate <= last);
  };

  const std::uint64_t below = static_cast<std::uint64_t>(value >> shift);
  const std::uint64_t shorterBelow = below - below % 10;
  const bool shorterBelowIn = inInterval(shorterBelow);
  const bool shorterAboveIn = inInterval(shorterBelow + 10);
  if (shorterBelowIn != shorterAboveIn) {
    // A multiple of ten is in the interval (at most one fits): shorter,
    // and shorter still by any further zeros.
    digits = (shorterBelow + (shorterAboveIn ? 10 : 0)) / 10;
    exponent = 1 - scale;
    // Fewer than 16 of them: one test per block of 8, 4, 2 and 1.
    for (const int block : {8, 4, 2, 1}) {
      if (digits % kPowersOfTen[block] == 0) {
        digits /= kPowersOfTen[block];
        exponent += block;
      }
    }
    return true;
  }
  // The nearer of the two neighbours, an exact half to the even one; when
  // only one of them is in the interval, that one. It ends in no zero: a
  // multiple of ten would have been found above.
  const uint128 middle = (uint128{2 * below + 1}) << (shift - 1);
  const bool nearerUp =
      (value > middle) | ((value == middle) & ((below & 1) != 0));
  const bool belowIn = inInterval(below);
  const bool aboveIn = inInterval(below + 1);
  const bool up = (belowIn != aboveIn) ? aboveIn : nearerUp;
  digits = below + (up ? 1 : 0);
  exponent = -scale;
  return true;
}

// Eight digits of a number below 10^8, in two independent halves.
void writeEight(char* at, std::uint32_t value) {
  const std::uint32_t high = value / 10000, low = value % 10000;
  std::memcpy(at, kDigitPairs + 2 * (high / 100), 2);
  std::memcpy(at + 2, kDigitPairs + 2 * (high % 100), 2);
  std::memcpy(at + 4, kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(at + 6, kDigitPairs + 2 * (low % 100), 2);
}

// Room that writeShortest may use while it works, beyond its text.
constexpr int kDigitsEnd = 24;

// The last `count` digits of a number below 10^18 end at index 24 of
// `digits`, which holds 48 bytes; the bytes after them are zeros.
void writeDigitsTo24(char* digits, std::uint64_t value, int count) {
  std::memset(digits + 24, '0', 24);
  if (count <= 8) {
    writeEight(digits + 16, static_cast<std::uint32_t>(value));
    return;
  }
  writeEight(digits + 16, static_cast<std::uint32_t>(value % 100000000));
  value /= 100000000;
  if (count <= 16) {
    writeEight(digits + 8, static_cast<std::uint32_t>(value));
    return;
  }
  writeEight(digits + 8, static_cast<std::uint32_t>(value % 100000000));
  std::memcpy(digits + 6, kDigitPairs + 2 * (value / 100000000), 2);
}

// The digits (no trailing zero) as printf's %f or %e would write them,
// whichever is shorter (%f on a tie), into `text`, which has room for
// kShortestRoom bytes; returns the length.
int writeShortest(char* text, bool negative, std::uint64_t digits,
                  int exponent) {
  const int count = digitCount(digits);
  char d[48];
  writeDigitsTo24(d, digits, count);
  const char* const first = d + kDigitsEnd - count;  // first significant

  const int scientificExponent = exponent + count - 1;
  const int exponentDigits = std::abs(scientificExponent) >= 100 ? 3 : 2;
  const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
  int fixedLength;
  if (exponent >= 0) {
    fixedLength = count + exponent;
  } else if (count + exponent > 0) {
    fixedLength = count + 1;
  } else {
    fixedLength = 2 - exponent;
  }
  const int sign = negative ? 1 : 0;
  text[0] = '-';
  char* const at = text + sign;
  // Copies are of a fixed 24 bytes, past the text's end when it is
  // shorter: cheaper than copies of the exact length.
  if (fixedLength <= scientificLength) {
    if (exponent >= 0) {
      std::memcpy(at, first, 24);  // digits, then zeros from `d`
    } else if (count + exponent > 0) {
      const int before = count + exponent;
      std::memcpy(at, first, 24);
      std::memcpy(at + before + 1, first + before, 24);
      at[before] = '.';
    } else {
      std::memset(at, '0', 24);
      at[1] = '.';
      std::memcpy(at + 2 - exponent - count, first, 24);
    }
    return sign + fixedLength;
  }
  at[0] = first[0];
  at[1] = '.';
  std::memcpy(at + 2, first + 1, 24);
  char* p = at + (count > 1 ? count + 1 : 1);
  *p++ = 'e';
  *p++ = scientificExponent < 0 ? '-' : '+';
  int magnitude = std::abs(scientificExponent);
  if (exponentDigits == 3) {
    *p++ = static_cast<char>('0' + magnitude / 100);
    magnitude %= 100;
  }
  std::memcpy(p, kDigitPairs + 2 * magnitude, 2);
  return sign + scientificLength;
}

}  // namespace

int writeShortest(char* out, double value) {
  std::uint64_t digits;
  int exponent;
  if (shortestDigits(std::fabs(value), digits, exponent)) {
    return writeShortest(out, std::signbit(value), digits, exponent);
  }
  return static_cast<int>(
      std::to_chars(out, out + kMaxShortestLength, value).ptr - out);
}

void appendShortest(std::string& out, double value) {
  char text[kShortestRoom];
  out.append(text, static_cast<std::size_t>(writeShortest(text, value)));
}
