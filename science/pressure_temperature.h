// Where an Al-in-hornblende barometer meets a thermometer's temperature line.
#pragma once

#include "science/formula.h"
#include "science/thermometers.h"

namespace thermometry {

// Where an Al-in-hornblende barometer (barometers.h) meets a thermometer's
// temperature line.
struct PressureTemperature {
  bool found = false;                    // a real intersection exists
  double pressure = 0.0;                 // [kbar]
  double temperature = 0.0;              // [degC]
  bool suppressed = false;               // the thermometer does not apply
  bool outsideTemperatureRange = false;  // outside the barometer's T range
  bool outsidePressureRange = false;     // outside its P range
};

// Anderson & Smith (1995): P [kbar] from total Al per 23 oxygens and
// T [degC]; and where it meets each thermometer (675-760 degC, 0-15 kbar).
double andersonSmithPressure(double aluminium, double celsius);
PressureTemperature solveEdTrPressureTemperature(
    const CationSet& cations, const ThermometerResult& result);
PressureTemperature solveEdRiPressureTemperature(
    const CationSet& cations, const ThermometerResult& result);

}  // namespace thermometry
