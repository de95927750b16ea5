// Pressure and temperature at which the Al-in-hornblende barometer of
// Anderson & Smith (1995, American Mineralogist 80, 549-559),
//   P [kbar] = 4.76 Al - 3.01 - ((T - 675) / 85) (0.530 Al + 0.005294 (T -
//   675)),
// with Al the total aluminium per 23 oxygens and T in degC, meets a
// thermometer's line. For one analysis each thermometer's temperature is
// linear in pressure, T = a + b P, so the pair reduces to one quadratic.
// The barometer is calibrated for 675-760 degC and 0-15 kbar, in granitoids
// with the buffering assemblage quartz, K-feldspar, plagioclase, biotite,
// hornblende, titanite and an Fe-Ti oxide.
#include <cmath>
#include <limits>

#include "thermometry.h"

namespace thermometry {

namespace {

constexpr long double kReferenceT = 675.0L;  // [degC]
constexpr double kCalibratedTMin = 675.0, kCalibratedTMax = 760.0;
constexpr double kCalibratedPMin = 0.0, kCalibratedPMax = 15.0;

// The thermometer's line T = intercept + slope P [degC, degC/kbar], from the
// same terms as its temperatures.
struct Line {
  long double intercept;
  long double slope;
};

Line edTrLine(const ThermometerResult& r) {
  const SiteFractions& s = r.sites;
  const long double denominator = -0.065L - r.rlnkEdTr;
  return {((-76.95L + r.yplEdTr) + 41.5L * s.xAlM2 + 39.4L * s.xNaA +
           22.4L * s.xKA) /
                  denominator -
              273.0L,
          (0.79L - 2.89L * s.xAlM2) / denominator};
}

Line edRiLine(const ThermometerResult& r) {
  const SiteFractions& s = r.sites;
  const long double denominator = 0.0721L - r.rlnkEdRi;
  return {((78.44L + r.yplEdRi) - 33.6L * s.xNaM4 - 66.8L * s.xAlM2 +
           78.5L * s.xAlT1 + 9.4L * s.xNaA) /
                  denominator -
              273.0L,
          (2.92L * s.xAlM2) / denominator};
}

// Roots u = T - 675 of a2 u^2 + a1 u + a0 = 0, the one nearer the middle of
// the calibrated range; the other lies thousands of degrees away, where
// the barometer's parabola turns back. NaN when there is no real root.
long double nearerRoot(long double a2, long double a1, long double a0) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  if (a2 == 0) return a1 != 0 ? -a0 / a1 : nan;
  const long double discriminant = a1 * a1 - 4 * a2 * a0;
  if (!(discriminant >= 0)) return nan;
  // The stable pair of formulas: no cancellation in either root.
  const long double q =
      -0.5L * (a1 + std::copysign(std::sqrt(discriminant), a1));
  const long double middle = (kCalibratedTMax - kCalibratedTMin) / 2;
  long double roots[2] = {q / a2, q != 0 ? a0 / q : nan};
  long double best = roots[0];
  if (std::isnan(best) ||
      std::fabs(roots[1] - middle) < std::fabs(best - middle)) {
    best = roots[1];
  }
  // One Newton step removes what rounding is left.
  const long double value = (a2 * best + a1) * best + a0;
  const long double derivative = 2 * a2 * best + a1;
  if (derivative != 0) best -= value / derivative;
  return best;
}

PressureTemperature solve(const Line& line, double aluminium, bool suppressed) {
  PressureTemperature solution;
  solution.suppressed = suppressed;
  const long double al = aluminium;
  const long double a = 4.76L * al - 3.01L;  // barometer at 675 degC
  const long double b = 0.530L * al;
  const long double k = 0.005294L;
  // P = (u - c) / slope on the thermometer, with c = intercept - 675; equal
  // to the barometer, times the slope:
  //   (slope k / 85) u^2 + (1 + slope b / 85) u - (c + slope a) = 0.
  const long double c = line.intercept - kReferenceT;
  const long double u = nearerRoot(line.slope * k / 85, 1 + line.slope * b / 85,
                                   -(c + line.slope * a));
  if (!std::isfinite(u)) return solution;
  solution.found = true;
  solution.temperature = static_cast<double>(kReferenceT + u);
  solution.pressure = static_cast<double>(
      andersonSmithPressure(aluminium, solution.temperature));
  solution.outsideTemperatureRange =
      !(solution.temperature >= kCalibratedTMin &&
        solution.temperature <= kCalibratedTMax);
  solution.outsidePressureRange = !(solution.pressure >= kCalibratedPMin &&
                                    solution.pressure <= kCalibratedPMax);
  return solution;
}

}  // namespace

double andersonSmithPressure(double aluminium, double celsius) {
  const long double al = aluminium;
  const long double u = celsius - kReferenceT;
  return static_cast<double>(4.76L * al - 3.01L -
                             (u / 85) * (0.530L * al + 0.005294L * u));
}

PressureTemperature solveEdTrPressureTemperature(
    const CationSet& cations, const ThermometerResult& result) {
  return solve(edTrLine(result), cations.cat[kAl], result.suppressEdTr);
}

PressureTemperature solveEdRiPressureTemperature(
    const CationSet& cations, const ThermometerResult& result) {
  return solve(edRiLine(result), cations.cat[kAl], result.suppressEdRi);
}

}  // namespace thermometry
