// The validity limits of the Holland & Blundy (1994) thermometers, as flags
// that say which limits an evaluated analysis met, and their short labels.
#pragma once

#include <bitset>
#include <cstddef>
#include <string_view>

namespace thermometry {

// In the order the evaluator tests them; the report's warning texts come in
// the same order.
enum class ValidityLimit : std::size_t {
  kLowVacantA,        // XVac(A) < 0.02: ed-tr suppressed, no text
  kLowSodiumA,        // XNa(A) < 0.02: ed-tr suppressed
  kLowSodiumM4,       // XNa(M4) < 0.03: ed-ri suppressed
  kSiliconBelow6,     // Si < 6.0: text only
  kSiliconBelow59,    // Si < 5.9: ed-tr suppressed, no text
  kSiliconAbove77,    // Si > 7.7: text only
  kSiliconAbove78,    // Si > 7.8: both suppressed, no text
  kAnorthiteAbove09,  // X(an) > 0.9: both suppressed
  kAnorthiteBelow01,  // X(an) < 0.1: ed-ri suppressed
};

inline constexpr std::size_t kValidityLimitCount = 9;

// Bit i set when the limit with value i fired.
using ValidityFlags = std::bitset<kValidityLimitCount>;

inline constexpr std::size_t bitOf(ValidityLimit limit) {
  return static_cast<std::size_t>(limit);
}

// Short label, e.g. "XNaA<0.02": the report's warning text without its
// three leading spaces. The silent limits have labels too ("XVacA<0.02",
// "Si<5.9", "Si>7.8").
std::string_view validityLimitLabel(ValidityLimit limit);

// Whether the report prints a warning text for the limit.
bool validityLimitWarns(ValidityLimit limit);

}  // namespace thermometry
