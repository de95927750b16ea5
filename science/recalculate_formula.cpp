// Structural formula of a calcic amphibole on 23 oxygens. When the analysis
// gives no Fe2O3, ferric iron is estimated by scaling the formula between
// the stoichiometric limits on the cation sums, and the sample's FeO and
// Fe2O3 are rewritten from the resulting Fe2+/Fe3+ split.
//
// Arithmetic order and precision are part of the results users compare
// across years: keep every expression as written.
#include <array>
#include <cmath>
#include <limits>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/formula.h"

namespace thermometry {

namespace {

// FeO wt% to Fe2O3 wt%: the conventional factor, a constant of its own and
// not formed from the molecular weights of the oxide table.
constexpr long double kFeOToFe2O3 = 1.111341L;

// Below this Fe2O3 [wt%] the analysis is taken to give total iron as FeO.
constexpr long double kNoFerricIron = 0.0001L;
// Ca at or below this does not bound the formula.
constexpr long double kCalciumBound = 0.01L;

struct FerricFactors {
  double fMin;
  double fMax;
  double fIronLimit;
};

// Bounds on the factor that scales the formula, from the stoichiometric
// limits of calcic amphibole. Min-set factors bound it from above, max-set
// factors from below; a factor that is not a number is never taken.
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

void estimateFerricIron(SampleRecord& sample, CationSet& cations) {
  std::array<double, kOxideCount + 1>& cat = cations.cat;
  const double f = finalFactor(ferricFactors(cat));

  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) cat[slot] *= f;
  cat[kFe3] = (1 - f) * 46;
  cat[kFe2] = cat[kFe2] - cat[kFe3];
  if (static_cast<long double>(std::fabs(cat[kFe2])) < kNoFerricIron) {
    cat[kFe2] = 0;
  }

  const double feOTotal = sample.wt[kFeO];
  const double iron = cat[kFe3] + cat[kFe2];
  if (iron == 0) {
    sample.wt[kFe2O3] = 0;
    sample.wt[kFeO] = 0;
  } else {
    sample.wt[kFe2O3] = static_cast<double>(
        static_cast<long double>((cat[kFe3] / iron) * feOTotal) * kFeOToFe2O3);
    sample.wt[kFeO] = (cat[kFe2] / iron) * feOTotal;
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

void recalculateFormula(const OxideTable& table, SampleRecord& sample,
                        CationSet& cations) {
  cations = oxidesToCations(table, sample.wt, kOxideCount, 23.0);
  if (static_cast<long double>(sample.wt[kFe2O3]) < kNoFerricIron) {
    estimateFerricIron(sample, cations);
  }
}

}  // namespace thermometry
