// One analysis evaluated once, for every output of a run.
#include <cmath>

#include "science/evaluation.h"

namespace thermometry {

void evaluateFormula(const OxideTable& table, const SampleRecord& sample,
                     Evaluation& evaluation) {
  recalculateFormula(table, sample.wt, evaluation.formula);
}

void evaluateAfterFormula(const SampleRecord& sample,
                          const EvaluationSettings& settings,
                          Evaluation& evaluation,
                          std::span<const CalibrationShift> shifts) {
  const CationSet& cations = evaluation.formula.cations;
  ThermometerResult& result = evaluation.thermometers;
  evaluateThermometers(cations, sample, result);

  const auto bothAt = [&result](double pressure) {
    return TemperaturePair{temperatureEdTr(result, pressure),
                           temperatureEdRi(result, pressure)};
  };
  // A report alone asks for nothing more: its run pays nothing here.
  const std::size_t pressures = settings.extraPressures.size();
  if (evaluation.atExtraPressure.size() != pressures) {
    evaluation.atExtraPressure.resize(pressures);
  }
  for (std::size_t k = 0; k < pressures; ++k) {
    evaluation.atExtraPressure[k] = bothAt(settings.extraPressures[k]);
  }
  if (sample.pressure && std::isfinite(*sample.pressure)) {
    evaluation.atSamplePressure = bothAt(*sample.pressure);
  } else {
    evaluation.atSamplePressure.reset();
  }

  const std::size_t barometers = settings.barometers.size();
  if (evaluation.solutions.size() != barometers) {
    evaluation.solutions.resize(barometers);
  }
  for (std::size_t b = 0; b < barometers; ++b) {
    for (const Thermometer thermometer : kThermometers) {
      const std::size_t t = indexOf(thermometer);
      const CalibrationShift shift =
          shifts.empty() ? CalibrationShift{} : shifts[2 * b + t];
      evaluation.solutions[b][t] = solvePressureTemperature(
          *settings.barometers[b], thermometer, cations, result, shift);
    }
  }
}

void evaluateSample(const OxideTable& table, const SampleRecord& sample,
                    const EvaluationSettings& settings, Evaluation& evaluation,
                    std::span<const CalibrationShift> shifts) {
  evaluateFormula(table, sample, evaluation);
  evaluateAfterFormula(sample, settings, evaluation, shifts);
}

}  // namespace thermometry
