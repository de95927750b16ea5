// Amphibole site fractions, validity limits and the hornblende-plagioclase
// thermometers of Holland & Blundy (1994, Contrib. Mineral. Petrol. 116,
// 433-447): edenite-tremolite (ed-tr, reaction A) and edenite-richterite
// (ed-ri, reaction B).
//
// Arithmetic order and precision are part of the results users compare
// across years: keep every expression as written, with the extended steps
// and thresholds as long double.
#include <cmath>

#include "thermometry.h"

namespace thermometry {

namespace {

// Gas constant [kJ/(mol K)].
constexpr long double kGasConstant = 0.0083143L;

void addWarning(std::string& warnings, std::string_view text) {
  const std::size_t room =
      ThermometerResult::kMaxWarningsLength - warnings.size();
  warnings.append(text.substr(0, room));
}

long double extended(double value) { return static_cast<long double>(value); }

SiteFractions siteFractions(const CationSet& cations) {
  const std::array<double, kOxideCount + 1>& cat = cations.cat;
  const double si = cat[kSi], al = cat[kAl];
  const double ca = cat[kCa], na = cat[kNa], k = cat[kK];
  SiteFractions sites;
  // Cations beyond 13 (Cr counted) go to M4 and the A site.
  sites.cm = cations.total - 13 - k - na - ca;
  sites.xSiT1 = (si - 4) * 0.25;
  sites.xAlT1 = (8 - si) * 0.25;
  sites.xAlM2 = (al + si - 8) * 0.5;
  sites.xKA = k;
  sites.xVacA = 3 - ca - na - k - sites.cm;
  sites.xNaA = ca + na + sites.cm - 2;
  sites.xNaM4 = (2 - ca - sites.cm) * 0.5;
  sites.xCaM4 = ca * 0.5;
  return sites;
}

// Validity limits, tested in this order on the values the earlier tests
// leave. They may raise a site fraction to its floor, suppress a
// thermometer and add a warning text.
void applyLimits(double si, double xab, SiteFractions& sites,
                 ThermometerResult& result) {
  if (extended(sites.xVacA) < 0.02L) {
    result.suppressEdTr = true;
    sites.xVacA = 0.001;
  }
  if (extended(sites.xNaA) < 0.02L) {
    result.suppressEdTr = true;
    sites.xNaA = 0.02;
    addWarning(result.warnings, "   XNaA<0.02");
  }
  if (extended(sites.xNaM4) < 0.03L) {
    result.suppressEdRi = true;
    sites.xNaM4 = 0.03;
    addWarning(result.warnings, "   XNaM4<0.03");
  }
  if (si < 6.0) addWarning(result.warnings, "   Si<6.0");
  if (extended(si) < 5.9L) result.suppressEdTr = true;
  if (extended(si) > 7.7L) addWarning(result.warnings, "   Si>7.7");
  if (extended(si) > 7.8L) {
    result.suppressEdTr = true;
    result.suppressEdRi = true;
  }
  if (extended(xab) < 0.1L) {
    result.suppressEdTr = true;
    result.suppressEdRi = true;
    addWarning(result.warnings, "   xAn>0.9");
  }
  if (extended(xab) > 0.9L) {
    result.suppressEdRi = true;
    addWarning(result.warnings, "   xAn<0.1");
  }
}

double gasConstantTimesLn(double k) {
  return static_cast<double>(std::log(extended(k)) * kGasConstant);
}

}  // namespace

double temperatureEdTr(const ThermometerResult& result, double pressure) {
  const SiteFractions& s = result.sites;
  const long double p = pressure;
  const double amphibole =
      static_cast<double>((41.5L - p * 2.89L) * extended(s.xAlM2) +
                          (39.4L * extended(s.xNaA) + 22.4L * extended(s.xKA)));
  return (pressure * 0.79 + ((-76.95 + result.yplEdTr) + amphibole)) /
             (-0.065 - result.rlnkEdTr) -
         273;
}

double temperatureEdRi(const ThermometerResult& result, double pressure) {
  const SiteFractions& s = result.sites;
  const long double p = pressure;
  // The Al(T1) term is formed in double precision.
  const double alT1Term = 78.5 * s.xAlT1;
  const double amphibole = static_cast<double>(
      ((-33.6L * extended(s.xNaM4) - (66.8L - p * 2.92L) * extended(s.xAlM2)) +
       extended(alT1Term)) +
      9.4L * extended(s.xNaA));
  return ((78.44 + result.yplEdRi) + amphibole) / (0.0721 - result.rlnkEdRi) -
         273;
}

void evaluateThermometers(const CationSet& cations, double xab,
                          ThermometerResult& result) {
  result.suppressEdTr = false;
  result.suppressEdRi = false;
  result.warnings.clear();

  SiteFractions& s = result.sites;
  s = siteFractions(cations);
  applyLimits(cations.cat[kSi], xab, s, result);

  result.kEdTr = (s.xVacA * s.xSiT1 * xab * 27) / (s.xNaA * s.xAlT1 * 256);
  result.kEdRi =
      ((1 - xab) * (s.xNaM4 * s.xSiT1) * 27) / (s.xCaM4 * s.xAlT1 * xab * 64);
  result.rlnkEdTr = gasConstantTimesLn(result.kEdTr);
  result.rlnkEdRi = gasConstantTimesLn(result.kEdRi);

  // Plagioclase non-ideality; both forms meet their constant at X(ab) 0.5.
  result.yplEdTr = xab <= 0.5 ? ((1 - xab) * (1 - xab)) * 12 - 3 : 0;
  result.yplEdRi = xab <= 0.5 ? ((2 * xab - 1) * 12) + 3 : 3;

  for (int column = 1; column <= 4; ++column) {
    const double pressure = 5 * column - 5;
    result.tEdTr[column] = temperatureEdTr(result, pressure);
    result.tEdRi[column] = temperatureEdRi(result, pressure);
  }
}

void evaluateSample(const OxideTable& table, SampleRecord& sample,
                    CationSet& cations, ThermometerResult& result) {
  recalculateFormula(table, sample, cations);
  evaluateThermometers(cations, sample.xab, result);
}

}  // namespace thermometry
