// Labels of the thermometers' validity limits: one table for the report's
// warning texts and the flags' labels.
#include "science/validity_limits.h"

#include <iterator>
#include <string_view>

namespace thermometry {

namespace {

struct LimitEntry {
  std::string_view label;
  bool warns;  // the report prints "   " + label
};

// Indexed by ValidityLimit.
constexpr LimitEntry kLimits[] = {
    {"XVacA<0.02", false}, {"XNaA<0.02", true}, {"XNaM4<0.03", true},
    {"Si<6.0", true},      {"Si<5.9", false},   {"Si>7.7", true},
    {"Si>7.8", false},     {"xAn>0.9", true},   {"xAn<0.1", true},
};
static_assert(std::size(kLimits) == kValidityLimitCount);

}  // namespace

std::string_view validityLimitLabel(ValidityLimit limit) {
  return kLimits[bitOf(limit)].label;
}

bool validityLimitWarns(ValidityLimit limit) {
  return kLimits[bitOf(limit)].warns;
}

}  // namespace thermometry
