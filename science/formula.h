// Structural formula of a calcic amphibole on 23 oxygens, with ferric iron
// estimated when the analysis gives none.
#pragma once

#include <array>

#include "base/oxides.h"

namespace thermometry {

// Below this Fe2O3 [wt%] (compared in extended precision) an analysis is
// taken to give all its iron as FeO, and ferric iron is estimated.
inline constexpr long double kNoFerricIron = 0.0001L;

// True when the analysis gives no Fe2O3, so that the formula estimates it.
inline bool estimatesFerricIron(const SlotArray<double>& wt) {
  return static_cast<long double>(wt[kFe2O3]) < kNoFerricIron;
}

// FeO wt% to Fe2O3 wt% when the estimate splits the iron: the conventional
// factor, a constant of its own and not formed from the molecular weights of
// the oxide table (they give 159.7 / (2 x 71.85) = 1.1113431...). Reports
// have always printed Fe2O3 with this factor, so it stays.
inline constexpr long double kFeOToFe2O3 = 1.111341L;

struct CationSet {
  std::array<double, kOxideCount + 1> cat{};  // per 23 oxygens, 1..11
  double total = 0.0;                         // sum of the 11, times f
  bool ferricEstimated = false;               // the ferric-iron estimate ran
  double ferricFactor = 0.0;                  // its factor f, when it ran
};

// The formula of one analysis: its cations, and the oxide weight
// percentages as the report prints them, FeO and Fe2O3 rewritten from the
// estimated Fe2+/Fe3+ split (as given when no estimate ran).
struct Formula {
  std::array<double, kOxideCount + 1> wt{};  // [wt%], by slot 1..11
  CationSet cations;
};

// Cations per `basis` oxygens from the first `count` oxides.
CationSet oxidesToCations(const OxideTable& table, const SlotArray<double>& wt,
                          int count, double basis);
// Structural formula on 23 oxygens of an analysis [wt%], estimating ferric
// iron when the analysis gives none.
Formula recalculateFormula(const OxideTable& table,
                           const SlotArray<double>& wt);
// The same into a record that a run reuses sample after sample.
void recalculateFormula(const OxideTable& table, const SlotArray<double>& wt,
                        Formula& formula);

}  // namespace thermometry
