// Plagioclase formula on 8 oxygens (the feldspar formula unit
// (Ca,Na,K)(Al,Si)4O8), calculated from an analysis in the usual way (Deer,
// Howie & Zussman 1992, An Introduction to the Rock-Forming Minerals, 2nd
// ed., appendix "Calculation of a chemical formula from a mineral
// analysis"): moles of each oxide = wt% / molecular weight; the oxygens they
// carry are scaled to 8, and the cations with them. The end-member
// fractions are Ca, Na and K over Ca + Na + K; Sr and Ba, also on the large
// cation site, count in the sum of cations but in no fraction.
#include "science/plagioclase.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "base/oxides.h"

namespace thermometry {

namespace {

struct PlagioclaseOxideEntry {
  std::string_view name;
  OxideSlot hornblendeSlot;  // 0 when the hornblende table has no such oxide
  double molecularWeight;    // [g/mol], where the hornblende table has none
  int cations;
  int oxygens;
};

// The molecular weights are those of the engine's oxide table where it has
// the oxide (SiO2 60.09, CaO 56.08, Na2O 61.98, K2O 94.2, ...), so that both
// minerals are recalculated alike. SrO and BaO are not in that table; theirs
// are formed from the atomic weights in the same two-decimal manner (Sr
// 87.62, Ba 137.33, O 16.00).
constexpr PlagioclaseOxideEntry kPlagioclaseOxides[] = {
    {"SiO2", kSiO2, 0, 1, 2},   {"TiO2", kTiO2, 0, 1, 2},
    {"Al2O3", kAl2O3, 0, 2, 3}, {"Fe2O3", kFe2O3, 0, 2, 3},
    {"FeO", kFeO, 0, 1, 1},     {"MnO", kMnO, 0, 1, 1},
    {"MgO", kMgO, 0, 1, 1},     {"CaO", kCaO, 0, 1, 1},
    {"SrO", 0, 103.62, 1, 1},   {"BaO", 0, 153.33, 1, 1},
    {"Na2O", kNa2O, 0, 2, 1},   {"K2O", kK2O, 0, 2, 1},
};
static_assert(std::size(kPlagioclaseOxides) == kPlagioclaseOxideCount);

const OxideTable& hornblendeOxides() {
  static const OxideTable table = [] {
    OxideTable filled;
    initOxideTable(filled);
    return filled;
  }();
  return table;
}

double molecularWeight(const PlagioclaseOxideEntry& oxide) {
  if (oxide.hornblendeSlot == 0) return oxide.molecularWeight;
  return hornblendeOxides().molecularWeight[oxide.hornblendeSlot];
}

std::size_t indexOf(PlagioclaseOxide oxide) {
  return static_cast<std::size_t>(oxide);
}

}  // namespace

PlagioclaseComposition plagioclaseFromOxides(
    const PlagioclaseAnalysis& analysis) {
  std::array<double, kPlagioclaseOxideCount> moles{};
  double oxygens = 0;
  for (std::size_t i = 0; i < kPlagioclaseOxideCount; ++i) {
    moles[i] = analysis[i] / molecularWeight(kPlagioclaseOxides[i]);
    oxygens += moles[i] * kPlagioclaseOxides[i].oxygens;
  }
  const double factor = 8 / oxygens;
  PlagioclaseComposition composition;
  for (std::size_t i = 0; i < kPlagioclaseOxideCount; ++i) {
    composition.cations[i] = moles[i] * kPlagioclaseOxides[i].cations * factor;
    composition.cationSum += composition.cations[i];
  }
  const double ca = composition.cations[indexOf(PlagioclaseOxide::kCaO)];
  const double na = composition.cations[indexOf(PlagioclaseOxide::kNa2O)];
  const double k = composition.cations[indexOf(PlagioclaseOxide::kK2O)];
  const double largeCations = ca + na + k;
  composition.xAn = ca / largeCations;
  composition.xAb = na / largeCations;
  composition.xOr = k / largeCations;
  return composition;
}

std::string_view plagioclaseOxideName(PlagioclaseOxide oxide) {
  return kPlagioclaseOxides[indexOf(oxide)].name;
}

}  // namespace thermometry
