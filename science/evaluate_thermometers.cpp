// Amphibole site fractions, validity limits and the hornblende-plagioclase
// thermometers of Holland & Blundy (1994, Contrib. Mineral. Petrol. 116,
// 433-447): edenite-tremolite (ed-tr, reaction A) and edenite-richterite
// (ed-ri, reaction B). The equations and their coefficients are in
// holland_blundy_1994.h.
//
// Arithmetic order and precision are part of the results users compare
// across years: keep every expression as written, with the extended steps
// and thresholds as long double.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/formula.h"
#include "science/holland_blundy_1994.h"
#include "science/thermometers.h"

namespace thermometry {

namespace {

namespace hb = holland_blundy_1994;

// Where the X(an) of the plagioclase comes from; it decides which
// plagioclase limits are tested.
enum class Anorthite { kOneMinusAlbite, kMeasured };

long double extended(double value) { return static_cast<long double>(value); }

// Sets the flag and, for the limits the report prints, appends "   " and the
// label to the warnings, never beyond their 255 characters.
void fire(ThermometerResult& result, ValidityLimit limit) {
  result.limits.set(bitOf(limit));
  if (!validityLimitWarns(limit)) return;
  constexpr std::string_view kIndent = "   ";
  std::string& warnings = result.warnings;
  constexpr std::size_t kMax = ThermometerResult::kMaxWarningsLength;
  warnings.append(kIndent.substr(0, kMax - warnings.size()));
  warnings.append(validityLimitLabel(limit).substr(0, kMax - warnings.size()));
}

// The site allocation of Holland & Blundy (1994, appendix) for a formula on
// 23 oxygens: Si fills T2 (four sites) and shares T1 (four sites) with Al,
// so XSi(T1) = (Si - 4)/4 and XAl(T1) = (8 - Si)/4; the Al left over,
// Al - (8 - Si), goes to M2 (two sites). The cations beyond the 13 of the
// C and T sites other than Ca, Na and K (cm) sit on M4 beside Ca, and Na
// fills M4 up to 2 before the rest goes to A, which K and vacancies share.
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
// thermometer and add a warning text. With X(an) taken as 1 - X(ab) the
// plagioclase limits test X(ab); with a measured X(an) they test X(an).
void applyLimits(double si, double xab, double xan, Anorthite anorthite,
                 SiteFractions& sites, ThermometerResult& result) {
  using enum ValidityLimit;
  if (extended(sites.xVacA) < 0.02L) {
    result.suppressEdTr = true;
    sites.xVacA = 0.001;
    fire(result, kLowVacantA);
  }
  if (extended(sites.xNaA) < 0.02L) {
    result.suppressEdTr = true;
    sites.xNaA = 0.02;
    fire(result, kLowSodiumA);
  }
  if (extended(sites.xNaM4) < 0.03L) {
    result.suppressEdRi = true;
    sites.xNaM4 = 0.03;
    fire(result, kLowSodiumM4);
  }
  if (si < 6.0) fire(result, kSiliconBelow6);
  if (extended(si) < 5.9L) {
    result.suppressEdTr = true;
    fire(result, kSiliconBelow59);
  }
  if (extended(si) > 7.7L) fire(result, kSiliconAbove77);
  if (extended(si) > 7.8L) {
    result.suppressEdTr = true;
    result.suppressEdRi = true;
    fire(result, kSiliconAbove78);
  }
  const bool anorthiteRich = anorthite == Anorthite::kMeasured
                                 ? extended(xan) > 0.9L
                                 : extended(xab) < 0.1L;
  if (anorthiteRich) {
    result.suppressEdTr = true;
    result.suppressEdRi = true;
    fire(result, kAnorthiteAbove09);
  }
  const bool anorthitePoor = anorthite == Anorthite::kMeasured
                                 ? extended(xan) < 0.1L
                                 : extended(xab) > 0.9L;
  if (anorthitePoor) {
    result.suppressEdRi = true;
    fire(result, kAnorthiteBelow01);
  }
}

double gasConstantTimesLn(double k) {
  return static_cast<double>(std::log(extended(k)) * hb::kGasConstant);
}

void evaluate(const CationSet& cations, double xab, double xan,
              Anorthite anorthite, ThermometerResult& result) {
  result.suppressEdTr = false;
  result.suppressEdRi = false;
  result.warnings.clear();
  result.limits.reset();

  SiteFractions& s = result.sites;
  s = siteFractions(cations);
  applyLimits(cations.cat[kSi], xab, xan, anorthite, s, result);

  result.kEdTr = (s.xVacA * s.xSiT1 * xab * hb::kEdTrKNumerator) /
                 (s.xNaA * s.xAlT1 * hb::kEdTrKDenominator);
  result.kEdRi = (xan * (s.xNaM4 * s.xSiT1) * hb::kEdRiKNumerator) /
                 (s.xCaM4 * s.xAlT1 * xab * hb::kEdRiKDenominator);
  result.rlnkEdTr = gasConstantTimesLn(result.kEdTr);
  result.rlnkEdRi = gasConstantTimesLn(result.kEdRi);

  // Plagioclase non-ideality; both forms meet their constant at X(ab) 0.5.
  constexpr int w = hb::kPlagioclaseInteraction;
  constexpr int offset = hb::kPlagioclaseOffset;
  result.yplEdTr =
      xab <= hb::kAlbiteBreak ? ((1 - xab) * (1 - xab)) * w - offset : 0;
  result.yplEdRi =
      xab <= hb::kAlbiteBreak ? ((2 * xab - 1) * w) + offset : offset;

  for (int column = 1; column <= 4; ++column) {
    const double pressure = kReportPressuresKbar[column - 1];
    result.tEdTr[column] = temperatureEdTr(result, pressure);
    result.tEdRi[column] = temperatureEdRi(result, pressure);
  }
}

}  // namespace

double temperatureEdTr(const ThermometerResult& result, double pressure) {
  const SiteFractions& s = result.sites;
  const long double p = pressure;
  const double amphibole = static_cast<double>(
      (hb::kEdTrAlM2 - p * hb::kEdTrAlM2Pressure) * extended(s.xAlM2) +
      (hb::kEdTrNaA * extended(s.xNaA) + hb::kEdTrKA * extended(s.xKA)));
  return (pressure * hb::kEdTrPressure.plain +
          ((hb::kEdTrConstant.plain + result.yplEdTr) + amphibole)) /
             (hb::kEdTrEntropy.plain - result.rlnkEdTr) -
         hb::kKelvinOffset;
}

double temperatureEdRi(const ThermometerResult& result, double pressure) {
  const SiteFractions& s = result.sites;
  const long double p = pressure;
  // The Al(T1) term is formed in double precision.
  const double alT1Term = hb::kEdRiAlT1.plain * s.xAlT1;
  const double amphibole = static_cast<double>(
      ((-hb::kEdRiNaM4 * extended(s.xNaM4) -
        (hb::kEdRiAlM2 - p * hb::kEdRiAlM2Pressure) * extended(s.xAlM2)) +
       extended(alT1Term)) +
      hb::kEdRiNaA * extended(s.xNaA));
  return ((hb::kEdRiConstant.plain + result.yplEdRi) + amphibole) /
             (hb::kEdRiEntropy.plain - result.rlnkEdRi) -
         hb::kKelvinOffset;
}

void evaluateThermometers(const CationSet& cations, double xab,
                          ThermometerResult& result) {
  // 1 - X(ab) formed in double, as K(ed-ri) has always had it.
  evaluate(cations, xab, 1 - xab, Anorthite::kOneMinusAlbite, result);
}

void evaluateThermometers(const CationSet& cations, double xab, double xan,
                          ThermometerResult& result) {
  evaluate(cations, xab, xan, Anorthite::kMeasured, result);
}

void evaluateThermometers(const CationSet& cations, const SampleRecord& sample,
                          ThermometerResult& result) {
  if (sample.xan) {
    evaluateThermometers(cations, sample.xab, *sample.xan, result);
  } else {
    evaluateThermometers(cations, sample.xab, result);
  }
}

}  // namespace thermometry
