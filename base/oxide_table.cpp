// The eleven oxides of a hornblende analysis, with the molecular weights and
// formula-unit numbers used to turn weight percentages into cations.
#include <cstdint>
#include <string_view>

#include "base/oxides.h"

namespace thermometry {

namespace {

struct OxideEntry {
  std::string_view displayName;
  double molecularWeight;  // [g/mol], as used since the first reports
  std::int32_t cationsPerUnit;
  std::int32_t oxygensPerUnit;
};

// Slot order; the weights are the historical two-decimal values, kept so
// that reports stay comparable, not sums of current atomic weights.
constexpr OxideEntry kOxides[kOxideCount] = {
    {" SiO2", 60.09, 1, 2},  {" TiO2", 79.9, 1, 2},  {"Al2O3", 101.94, 2, 3},
    {"Cr2O3", 152.02, 2, 3}, {"Fe2O3", 159.7, 2, 3}, {"  FeO", 71.85, 1, 1},
    {"  MnO", 70.94, 1, 1},  {"  MgO", 40.32, 1, 1}, {"  CaO", 56.08, 1, 1},
    {" Na2O", 61.98, 2, 1},  {"  K2O", 94.2, 2, 1},
};

}  // namespace

void initOxideTable(OxideTable& table) {
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    const OxideEntry& oxide = kOxides[slot - 1];
    table.displayName[slot] = oxide.displayName;
    table.molecularWeight[slot] = oxide.molecularWeight;
    table.cationsPerUnit[slot] = oxide.cationsPerUnit;
    table.oxygensPerUnit[slot] = oxide.oxygensPerUnit;
  }
}

}  // namespace thermometry
