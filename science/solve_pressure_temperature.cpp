// Pressure and temperature at which an Al-in-hornblende barometer meets a
// hornblende-plagioclase thermometer. For one analysis each thermometer's
// temperature is linear in pressure, T = a + b P. A barometer independent
// of temperature fixes P, and T is the thermometer's at that P. The
// barometer of Anderson & Smith (1995) is quadratic in T
// (anderson_smith_1995.h); with the thermometer's line the pair reduces to
// one quadratic.
#include <cmath>
#include <limits>

#include "base/oxides.h"
#include "science/anderson_smith_1995.h"
#include "science/barometers.h"
#include "science/formula.h"
#include "science/holland_blundy_1994.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"

namespace thermometry {

namespace {

namespace hb = holland_blundy_1994;
namespace as = anderson_smith_1995;

using Line = TemperatureLine;

Line edTrLine(const ThermometerResult& r) {
  const SiteFractions& s = r.sites;
  const long double denominator = hb::kEdTrEntropy.extended - r.rlnkEdTr;
  return {((hb::kEdTrConstant.extended + r.yplEdTr) + hb::kEdTrAlM2 * s.xAlM2 +
           hb::kEdTrNaA * s.xNaA + hb::kEdTrKA * s.xKA) /
                  denominator -
              hb::kKelvinOffset,
          (hb::kEdTrPressure.extended - hb::kEdTrAlM2Pressure * s.xAlM2) /
              denominator};
}

Line edRiLine(const ThermometerResult& r) {
  const SiteFractions& s = r.sites;
  const long double denominator = hb::kEdRiEntropy.extended - r.rlnkEdRi;
  return {((hb::kEdRiConstant.extended + r.yplEdRi) - hb::kEdRiNaM4 * s.xNaM4 -
           hb::kEdRiAlM2 * s.xAlM2 + hb::kEdRiAlT1.extended * s.xAlT1 +
           hb::kEdRiNaA * s.xNaA) /
                  denominator -
              hb::kKelvinOffset,
          (hb::kEdRiAlM2Pressure * s.xAlM2) / denominator};
}

// Roots u = T - 675 of a2 u^2 + a1 u + a0 = 0, the one nearer the middle of
// the calibrated temperatures; the other lies thousands of degrees away,
// where the barometer's parabola turns back. NaN when there is no real
// root.
long double nearerRoot(const Barometer& barometer, long double a2,
                       long double a1, long double a0) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  if (a2 == 0) return a1 != 0 ? -a0 / a1 : nan;
  const long double discriminant = a1 * a1 - 4 * a2 * a0;
  if (!(discriminant >= 0)) return nan;
  // The stable pair of formulas: no cancellation in either root.
  const long double q =
      -0.5L * (a1 + std::copysign(std::sqrt(discriminant), a1));
  // The middle of the calibrated temperatures, as u.
  const long double middle =
      (barometer.temperatureMin + barometer.temperatureMax) / 2 -
      as::kReferenceT;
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

// A suppressed thermometer's temperature means nothing, so neither does
// where it lies against the barometer's calibration: no range flags.
void flagRanges(const Barometer& barometer, PressureTemperature& solution) {
  if (solution.suppressed) return;
  solution.outsideTemperatureRange =
      barometer.hasTemperatureRange &&
      !(solution.temperature >= barometer.temperatureMin &&
        solution.temperature <= barometer.temperatureMax);
  solution.outsidePressureRange =
      !(solution.pressure >= barometer.pressureMin &&
        solution.pressure <= barometer.pressureMax);
}

// Anderson & Smith (1995) on the thermometer's line, both shifted by a
// draw's calibration errors (none: the factors are 1 and the shifts 0,
// which change no bit).
PressureTemperature solveAndersonSmith(const Barometer& barometer, Line line,
                                       double aluminium, bool suppressed,
                                       const CalibrationShift& shift) {
  PressureTemperature solution;
  solution.suppressed = suppressed;
  line.intercept += shift.temperature;
  const long double al = aluminium;
  const long double scale = shift.pressureScale;
  // s P(T) + d has the same form with a, b, k times s and d added to a.
  const long double a =
      (as::kAluminium * al - as::kConstant) * scale + shift.pressure;
  const long double b = as::kAluminiumT * al * scale;
  const long double k = as::kQuadratic * scale;
  // P = (u - c) / slope on the thermometer, with c = intercept - 675; equal
  // to the barometer, times the slope:
  //   (slope k / 85) u^2 + (1 + slope b / 85) u - (c + slope a) = 0.
  const long double c = line.intercept - as::kReferenceT;
  const long double u = nearerRoot(
      barometer, line.slope * k / as::kTemperatureScale,
      1 + line.slope * b / as::kTemperatureScale, -(c + line.slope * a));
  if (!std::isfinite(u)) return solution;
  solution.found = true;
  solution.temperature = static_cast<double>(as::kReferenceT + u);
  solution.pressure = andersonSmithPressure(aluminium, solution.temperature) *
                          shift.pressureScale +
                      shift.pressure;
  flagRanges(barometer, solution);
  return solution;
}

// A barometer independent of T: its P, and the thermometer's T there.
PressureTemperature solveAtPressure(const Barometer& barometer,
                                    Thermometer thermometer,
                                    const ThermometerResult& result,
                                    double aluminium, bool suppressed,
                                    const CalibrationShift& shift) {
  PressureTemperature solution;
  solution.suppressed = suppressed;
  const double pressure =
      barometerPressure(barometer, aluminium,
                        std::numeric_limits<double>::quiet_NaN()) *
          shift.pressureScale +
      shift.pressure;
  if (!std::isfinite(pressure)) return solution;
  const double temperature =
      temperatureAt(result, thermometer, pressure) + shift.temperature;
  if (!std::isfinite(temperature)) return solution;
  solution.found = true;
  solution.pressure = pressure;
  solution.temperature = temperature;
  flagRanges(barometer, solution);
  return solution;
}

}  // namespace

PressureTemperature solvePressureTemperature(const Barometer& barometer,
                                             Thermometer thermometer,
                                             const CationSet& cations,
                                             const ThermometerResult& result,
                                             const CalibrationShift& shift) {
  const bool suppressed = isSuppressed(result, thermometer);
  const double aluminium = cations.cat[kAl];
  if (barometer.equation == BarometerEquation::kAndersonSmith1995) {
    return solveAndersonSmith(barometer, temperatureLine(result, thermometer),
                              aluminium, suppressed, shift);
  }
  return solveAtPressure(barometer, thermometer, result, aluminium, suppressed,
                         shift);
}

TemperatureLine temperatureLine(const ThermometerResult& result,
                                Thermometer thermometer) {
  return thermometer == Thermometer::kEdTr ? edTrLine(result)
                                           : edRiLine(result);
}

}  // namespace thermometry
