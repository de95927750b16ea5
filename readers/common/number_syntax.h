// The number syntax of analyses: sign, digits, a point, an exponent, Inf and
// Nan; rounded to 80-bit extended precision, then to double.
#pragma once

#include <cstddef>
#include <string_view>

namespace thermometry {

// Longest number text; the bytes after it start the next number.
inline constexpr std::size_t kMaxNumberLength = 255;

// Converts a number text of the input format (at most 255 bytes); false
// when it is invalid.
// The value is rounded to 80-bit extended precision, then to double.
bool parseNumber(std::string_view text, double& value);
// The reader's common case without copying: a number text of sign, digits
// and point only, at most 19 digits, at the start of `bytes` and ended by a
// byte of code 32 or less within them. Converts it as parseNumber does and
// returns its length; returns 0 for any other text, which then goes the
// long way.
std::size_t parseSeparatedDecimal(std::string_view bytes, double& value);

}  // namespace thermometry
