// Site fractions, validity limits and the hornblende-plagioclase
// thermometers of Holland & Blundy (1994) for a recalculated formula.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/formula.h"
#include "science/validity_limits.h"

namespace thermometry {

// Site quantities after the validity limits have adjusted them.
struct SiteFractions {
  double cm = 0.0;
  double xSiT1 = 0.0;
  double xAlT1 = 0.0;
  double xAlM2 = 0.0;
  double xKA = 0.0;
  double xVacA = 0.0;
  double xNaA = 0.0;
  double xNaM4 = 0.0;
  double xCaM4 = 0.0;
};

// Pressures of the report's temperature columns [kbar].
inline constexpr std::array<double, 4> kReportPressuresKbar = {0, 5, 10, 15};

struct ThermometerResult {
  ThermometerResult() { warnings.reserve(kMaxWarningsLength); }
  static constexpr std::size_t kMaxWarningsLength = 255;

  std::array<double, 5> tEdTr{};  // [degC] at 0, 5, 10, 15 kbar (1..4)
  std::array<double, 5> tEdRi{};  // [degC] at 0, 5, 10, 15 kbar (1..4)
  bool suppressEdTr = false;
  bool suppressEdRi = false;
  std::string warnings;  // each text begins with three spaces

  SiteFractions sites;
  double kEdTr = 0.0;  // equilibrium constants
  double kEdRi = 0.0;
  double rlnkEdTr = 0.0;  // R ln K [kJ/(mol K)]
  double rlnkEdRi = 0.0;
  double yplEdTr = 0.0;  // plagioclase non-ideality terms [kJ/mol]
  double yplEdRi = 0.0;
  ValidityFlags limits;  // the validity limits that fired
};

// Site fractions, validity limits and temperatures of a recalculated formula
// with the X(ab) of its plagioclase; X(an) is taken as 1 - X(ab).
void evaluateThermometers(const CationSet& cations, double xab,
                          ThermometerResult& result);
// The same with the plagioclase's measured X(an), which K(ed-ri) takes and
// the plagioclase limits test (X(an) > 0.9, X(an) < 0.1); the Y terms and
// K(ed-tr) take X(ab).
void evaluateThermometers(const CationSet& cations, double xab, double xan,
                          ThermometerResult& result);

// The same with the sample's plagioclase: its measured X(an) when it has
// one, otherwise 1 - X(ab).
void evaluateThermometers(const CationSet& cations, const SampleRecord& sample,
                          ThermometerResult& result);

// Temperatures of one evaluated sample at any pressure [kbar] -> [degC].
// Linear in pressure; the report's columns are these at 0, 5, 10 and 15.
double temperatureEdTr(const ThermometerResult& result, double pressure);
double temperatureEdRi(const ThermometerResult& result, double pressure);

enum class Thermometer { kEdTr, kEdRi };
inline constexpr Thermometer kThermometers[] = {Thermometer::kEdTr,
                                                Thermometer::kEdRi};
// As the results table's column names spell them, in the same order.
inline constexpr std::string_view kThermometerCodes[] = {"edtr", "edri"};
// As people read them: legends, captions.
inline constexpr std::string_view kThermometerLabels[] = {"ed-tr", "ed-ri"};

constexpr std::size_t indexOf(Thermometer thermometer) {
  return static_cast<std::size_t>(thermometer);
}

// Either thermometer's temperature at a pressure [kbar] -> [degC].
inline double temperatureAt(const ThermometerResult& result,
                            Thermometer thermometer, double pressure) {
  return thermometer == Thermometer::kEdTr ? temperatureEdTr(result, pressure)
                                           : temperatureEdRi(result, pressure);
}
// Whether the validity limits suppressed the thermometer.
inline bool isSuppressed(const ThermometerResult& result,
                         Thermometer thermometer) {
  return thermometer == Thermometer::kEdTr ? result.suppressEdTr
                                           : result.suppressEdRi;
}

}  // namespace thermometry
