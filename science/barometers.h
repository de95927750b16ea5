// Al-in-hornblende barometers: their equations and what each paper states
// about its calibration.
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
#include <vector>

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

// Anderson & Smith (1995): P [kbar] from total Al per 23 oxygens and
// T [degC].
double andersonSmithPressure(double aluminium, double celsius);

// The barometers chosen, or Anderson & Smith (1995), the one that the
// results table and the diagram have always solved with.
std::vector<const Barometer*> barometersOrDefault(
    std::vector<const Barometer*> chosen);

// P [kbar] from total Al per 23 oxygens and T [degC]; T is ignored by the
// barometers that do not depend on it. Also the barometer's curve in a
// P-T diagram, point by point.
double barometerPressure(const Barometer& barometer, double aluminium,
                         double celsius);

}  // namespace thermometry
