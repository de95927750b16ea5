// Structural formula of a calcic amphibole on 23 oxygens, with ferric iron
// estimated when the analysis gives none.
#pragma once

#include <array>

#include "base/oxides.h"
#include "base/sample_record.h"

namespace thermometry {

struct CationSet {
  std::array<double, kOxideCount + 1> cat{};  // per 23 oxygens, 1..11
  double total = 0.0;                         // sum of the 11, times f
  bool ferricEstimated = false;               // the ferric-iron estimate ran
  double ferricFactor = 0.0;                  // its factor f, when it ran
};

// Cations per `basis` oxygens from the first `count` oxides.
CationSet oxidesToCations(const OxideTable& table, const SlotArray<double>& wt,
                          int count, double basis);
// Structural formula on 23 oxygens, estimating ferric iron when the analysis
// gives none; then rewrites the sample's FeO and Fe2O3 from the split.
void recalculateFormula(const OxideTable& table, SampleRecord& sample,
                        CationSet& cations);

}  // namespace thermometry
