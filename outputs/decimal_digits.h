// Tables for writing integers in decimal: powers of ten and two-digit pairs.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace thermometry {

inline constexpr std::uint64_t kPowersOfTen[] = {1ULL,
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

// "00" to "99", two characters each.
inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Number of decimal digits, 1 for zero.
inline int digitCount(std::uint64_t value) {
  // From the bit length: log10(2) ~ 1233 / 4096, then one correction.
  const int bits = 64 - std::countl_zero(value | 1);
  const int guess = (bits * 1233) >> 12;
  return std::max(guess + (value >= kPowersOfTen[guess] ? 1 : 0), 1);
}

// Writes `value` as exactly `count` digits, zeros in front, from two-digit
// pairs; returns the end of the text.
inline char* writeDigits(char* at, std::uint64_t value, int count) {
  char* const end = at + count;
  char* p = end;
  while (p - at >= 2) {
    const std::uint64_t pair = value % 100;
    value /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * pair, 2);
  }
  if (p != at) *at = static_cast<char>('0' + value % 10);
  return end;
}

}  // namespace thermometry
