// Al-in-hornblende barometers, and where each meets a hornblende-plagioclase
// thermometer's temperature line.
//
// Every barometer here takes the engine's total Al: cations.cat[kAl], Al per
// 23 oxygens after the ferric-iron estimate of recalculateFormula. The
// calibrations normalised their formulae in their own ways; see the comment
// beside each equation (barometers.cpp) and docs/barometers.md for what that
// means for the pressures.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "science/formula.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"

namespace thermometry {

enum class BarometerEquation {
  kHammarstromZen1986,
  kHollister1987,
  kJohnsonRutherford1989,
  kSchmidt1992,
  kAndersonSmith1995,
  kMutch2016,
};
inline constexpr std::size_t kBarometerEquationCount =
    static_cast<std::size_t>(BarometerEquation::kMutch2016) + 1;

// One barometer and what its paper states about it.
struct Barometer {
  BarometerEquation equation;
  std::string_view code;       // short code for the command line, "AS95"
  std::string_view name;       // for legends: "Anderson & Smith 1995"
  std::string_view reference;  // authors, year, journal, volume, pages
  bool dependsOnTemperature;
  // Uncertainty as the paper states it: +-uncertainty kbar, or, when
  // relativeUncertainty, +-uncertainty times the pressure.
  double uncertainty;
  bool relativeUncertainty;
  // Calibration range [kbar]; and [degC] where the paper gives one.
  double pressureMin;
  double pressureMax;
  bool hasTemperatureRange;
  double temperatureMin;
  double temperatureMax;
};

// All barometers, in the order of their publication.
std::span<const Barometer> barometers();

// The barometer whose code matches (ASCII case-insensitive); nullptr when
// none does.
const Barometer* findBarometer(std::string_view code);

// The barometers a command-line choice names: all of them for "all" (any
// case), the one whose code matches, or none (an empty span) otherwise.
std::span<const Barometer> selectBarometers(std::string_view choice);

// P [kbar] from total Al per 23 oxygens and T [degC]; T is ignored by the
// barometers that do not depend on it. Also the barometer's curve in a
// P-T diagram, point by point.
double barometerPressure(const Barometer& barometer, double aluminium,
                         double celsius);

enum class Thermometer { kEdTr, kEdRi };
inline constexpr Thermometer kThermometers[] = {Thermometer::kEdTr,
                                                Thermometer::kEdRi};
// As the results table's column names spell them, in the same order.
inline constexpr std::string_view kThermometerCodes[] = {"edtr", "edri"};

// Where the barometer meets the thermometer of an evaluated analysis. A
// barometer independent of T gives P directly and the thermometer's T at
// that P; Anderson & Smith (1995) is solved with the thermometer's line.
// Flags: suppressed copies the thermometer's; found is false when there is
// no real, finite solution; the range flags use the barometer's own
// calibration ranges (the T range only where it has one).
PressureTemperature solvePressureTemperature(const Barometer& barometer,
                                             Thermometer thermometer,
                                             const CationSet& cations,
                                             const ThermometerResult& result);

// A draw's calibration errors (monte_carlo.h): the thermometer's
// temperatures shifted by `temperature`, the barometer's pressures scaled by
// `pressureScale` and then shifted by `pressure`, before the two are
// solved together. The default changes nothing.
struct CalibrationShift {
  double temperature = 0.0;    // [degC]
  double pressureScale = 1.0;  // for an uncertainty relative to P
  double pressure = 0.0;       // [kbar]
};

// Where the shifted barometer meets the shifted thermometer; the range flags
// test the shifted solution.
PressureTemperature solvePressureTemperature(const Barometer& barometer,
                                             Thermometer thermometer,
                                             const CationSet& cations,
                                             const ThermometerResult& result,
                                             const CalibrationShift& shift);

}  // namespace thermometry
