// Everything a run computes for one analysis, once: its formula, both
// thermometers at the report's pressures, at the extra pressures a run asks
// for and at the analysis's own, and where each chosen barometer meets each
// thermometer. Outputs only format this record.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/barometers.h"
#include "science/formula.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"

namespace thermometry {

// What a run evaluates beyond the report's four pressures.
struct EvaluationSettings {
  // Both thermometers at these pressures too [kbar].
  std::vector<double> extraPressures;
  // Each solved with both thermometers, in this order.
  std::vector<const Barometer*> barometers;
};

// Adds a pressure to `pressures` [kbar] unless it is there already or is
// one of the report's own four, whose temperatures every output has.
inline void addExtraPressure(std::vector<double>& pressures, double kbar) {
  const auto& report = kReportPressuresKbar;
  if (std::find(pressures.begin(), pressures.end(), kbar) != pressures.end())
    return;
  if (std::find(report.begin(), report.end(), kbar) != report.end()) return;
  pressures.push_back(kbar);
}

// Both thermometers' temperatures at one pressure [degC], by Thermometer.
using TemperaturePair = std::array<double, 2>;

struct Evaluation {
  Formula formula;
  ThermometerResult thermometers;
  // At each of the settings' extra pressures.
  std::vector<TemperaturePair> atExtraPressure;
  // At the analysis's own pressure, when it has a finite one.
  std::optional<TemperaturePair> atSamplePressure;
  // Per barometer of the settings, by Thermometer.
  std::vector<std::array<PressureTemperature, 2>> solutions;

  const PressureTemperature& solution(std::size_t barometer,
                                      Thermometer thermometer) const {
    return solutions[barometer][indexOf(thermometer)];
  }
};

// The whole evaluation of one analysis. `shifts`, when given, shifts each
// solve by a Monte Carlo draw's calibration errors: one per barometer x
// thermometer, barometer-major.
void evaluateSample(const OxideTable& table, const SampleRecord& sample,
                    const EvaluationSettings& settings, Evaluation& evaluation,
                    std::span<const CalibrationShift> shifts = {});

// Its two halves, for a run that does them on different threads: the
// formula, then everything that follows from it.
void evaluateFormula(const OxideTable& table, const SampleRecord& sample,
                     Evaluation& evaluation);
void evaluateAfterFormula(const SampleRecord& sample,
                          const EvaluationSettings& settings,
                          Evaluation& evaluation,
                          std::span<const CalibrationShift> shifts = {});

}  // namespace thermometry
