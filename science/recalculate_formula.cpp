// Structural formula of a calcic amphibole on 23 oxygens. When the analysis
// gives no Fe2O3, ferric iron is estimated by scaling the formula between
// the stoichiometric limits on the cation sums, and the formula's FeO and
// Fe2O3 are written from the resulting Fe2+/Fe3+ split.
//
// Arithmetic order and precision are part of the results users compare
// across years: keep every expression as written.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/formula.h"

namespace thermometry {

namespace {

// Ca at or below this does not bound the formula.
constexpr long double kCalciumBound = 0.01L;

struct FerricFactors {
  double fMin;
  double fMax;
  double fIronLimit;
};

// Bounds on the factor that scales the formula, from the stoichiometric
// limits of calcic amphibole on 23 oxygens, as Schumacher sets them out for
// the estimation of ferric iron from microprobe analyses (Schumacher 1997,
// Canadian Mineralogist 35, 238-246, an appendix to Leake et al. 1997):
// Si <= 8, at most 16 cations, at most 15 besides Na and K, Ca <= 2 (the
// upper limits on the factor, "min set"); Si + Al >= 8, at least 15
// besides K, at least 13 besides Ca, Na and K, and a full tetrahedral site
// (36 / (46 - Si - Al - Ti)) (the lower limits, "max set"). The bound
// besides Ca, Na and K is taken as 12.9, not 13, as these reports always
// have: a little room for analytical error. A factor that is not a number
// is never taken.
FerricFactors ferricFactors(const std::array<double, kOxideCount + 1>& cat) {
  const double si = cat[kSi], ti = cat[kTi], al = cat[kAl];
  const double ca = cat[kCa], na = cat[kNa], k = cat[kK];
  // Cr does not count here, though it is part of the total.
  const double s =
      si + al + ti + cat[kFe3] + cat[kMg] + cat[kFe2] + cat[kMn] + ca + na + k;

  const double minSet[] = {
      16 / s,             // at most 16 cations
      8 / si,             // Si at most 8
      15 / (s - na - k),  // at most 15 besides Na, K
      static_cast<long double>(ca) > kCalciumBound ? 2 / ca : 1,  // Ca <= 2
      1,  // Fe3+ not negative
  };
  const double maxSet[] = {
      8 / (si + al),  // Si + Al at least 8
      15 / (s - k),   // at least 15 besides K
      static_cast<double>(12.9L / static_cast<long double>(s - ca - na - k)),
      36 / (46 - si - al - ti),
  };

  FerricFactors factors{};
  // Fe2+ still holds all the iron of the analysis here.
  factors.fIronLimit = 1 - cat[kFe2] / 46;
  factors.fMin = 1;
  for (double factor : minSet) {
    if (factor < factors.fMin) factors.fMin = factor;
  }
  factors.fMax = factors.fIronLimit;
  for (double factor : maxSet) {
    if (factor > factors.fMax) factors.fMax = factor;
  }
  return factors;
}

// Holland & Blundy (1994, Contrib. Mineral. Petrol. 116, 433-447, appendix)
// take the mid-point of the bounds when the analysis can hold ferric iron
// at all; otherwise no ferric iron (f = 1), or as much as the iron allows.
double finalFactor(const FerricFactors& factors) {
  const double fMin = factors.fMin;
  const double fMax = factors.fMax;
  const double fIronLimit = factors.fIronLimit;
  // An analysis without oxygen (all zeros) has no iron limit: every cation
  // is NaN already, and so is the factor.
  if (std::isnan(fIronLimit)) return std::numeric_limits<double>::quiet_NaN();
  if (fMax < 1 && fMin >= fIronLimit) return (fMin + fMax) * 0.5;
  double f = 1;
  if (fMin < fIronLimit) f = fIronLimit;
  return f;
}

void estimateFerricIron(Formula& formula) {
  CationSet& cations = formula.cations;
  std::array<double, kOxideCount + 1>& cat = cations.cat;
  const double f = finalFactor(ferricFactors(cat));

  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) cat[slot] *= f;
  cat[kFe3] = (1 - f) * 46;
  cat[kFe2] = cat[kFe2] - cat[kFe3];
  if (static_cast<long double>(std::fabs(cat[kFe2])) < kNoFerricIron) {
    cat[kFe2] = 0;
  }

  std::array<double, kOxideCount + 1>& wt = formula.wt;
  const double feOTotal = wt[kFeO];
  const double iron = cat[kFe3] + cat[kFe2];
  if (iron == 0) {
    wt[kFe2O3] = 0;
    wt[kFeO] = 0;
  } else {
    wt[kFe2O3] = static_cast<double>(
        static_cast<long double>((cat[kFe3] / iron) * feOTotal) * kFeOToFe2O3);
    wt[kFeO] = (cat[kFe2] / iron) * feOTotal;
  }
  cations.total = cations.total * f;
  cations.ferricEstimated = true;
  cations.ferricFactor = f;
}

}  // namespace

CationSet oxidesToCations(const OxideTable& table, const SlotArray<double>& wt,
                          int count, double basis) {
  std::array<double, kOxideCount + 1> moles{};
  double oxygenSum = 0;
  for (OxideSlot slot = 1; slot <= count; ++slot) {
    moles[slot] = wt[slot] / table.molecularWeight[slot];
    oxygenSum = table.oxygensPerUnit[slot] * moles[slot] + oxygenSum;
  }
  const double factor = basis / oxygenSum;
  CationSet cations;
  for (OxideSlot slot = 1; slot <= count; ++slot) {
    cations.cat[slot] = (table.cationsPerUnit[slot] * factor) * moles[slot];
    cations.total = cations.total + cations.cat[slot];
  }
  return cations;
}

void recalculateFormula(const OxideTable& table, const SlotArray<double>& wt,
                        Formula& formula) {
  std::copy_n(wt.begin(), formula.wt.size(), formula.wt.begin());
  formula.cations = oxidesToCations(table, wt, kOxideCount, 23.0);
  if (estimatesFerricIron(wt)) estimateFerricIron(formula);
}

Formula recalculateFormula(const OxideTable& table,
                           const SlotArray<double>& wt) {
  Formula formula;
  recalculateFormula(table, wt, formula);
  return formula;
}

}  // namespace thermometry
