// Where an Al-in-hornblende barometer meets a hornblende-plagioclase
// thermometer's temperature line, for one evaluated analysis.
#pragma once

#include "science/barometers.h"
#include "science/formula.h"
#include "science/thermometers.h"

namespace thermometry {

struct PressureTemperature {
  bool found = false;                    // a real intersection exists
  double pressure = 0.0;                 // [kbar]
  double temperature = 0.0;              // [degC]
  bool suppressed = false;               // the thermometer does not apply
  bool outsideTemperatureRange = false;  // outside the barometer's T range
  bool outsidePressureRange = false;     // outside its P range
};

// A thermometer's temperature as a line in pressure for one analysis:
// T = intercept + slope P [degC, degC/kbar], formed in extended precision
// from the same terms as its temperatures. The report's temperatures
// (temperatureEdTr, temperatureEdRi) evaluate the same equation in their
// own historical order of operations, so the two can differ in the last
// bits; intersections are solved on the line.
struct TemperatureLine {
  long double intercept;  // [degC] at 0 kbar
  long double slope;      // [degC/kbar]
};
TemperatureLine temperatureLine(const ThermometerResult& result,
                                Thermometer thermometer);

// A draw's calibration errors (uncertainty/monte_carlo.h): the
// thermometer's temperatures shifted by `temperature`, the barometer's
// pressures scaled by `pressureScale` and then shifted by `pressure`,
// before the two are solved together. The default changes nothing.
struct CalibrationShift {
  double temperature = 0.0;    // [degC]
  double pressureScale = 1.0;  // for an uncertainty relative to P
  double pressure = 0.0;       // [kbar]
};

// Where the barometer meets the thermometer of an evaluated analysis. A
// barometer independent of T gives P directly and the thermometer's T at
// that P; Anderson & Smith (1995) is solved with the thermometer's line.
// Flags: suppressed copies the thermometer's; found is false when there is
// no real, finite solution; the range flags use the barometer's own
// calibration ranges (the T range only where it has one), test the
// shifted solution and stay clear when the thermometer is suppressed.
PressureTemperature solvePressureTemperature(
    const Barometer& barometer, Thermometer thermometer,
    const CationSet& cations, const ThermometerResult& result,
    const CalibrationShift& shift = {});

}  // namespace thermometry
