// One analysis evaluated once, for every output of a run.
#include <cmath>

#include "science/evaluation.h"

namespace thermometry {

void evaluateFormula(const OxideTable& table, const SampleRecord& sample,
                     Evaluation& evaluation) {
  evaluation.formula = recalculateFormula(table, sample.wt);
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
  evaluation.atExtraPressure.resize(settings.extraPressures.size());
  for (std::size_t k = 0; k < settings.extraPressures.size(); ++k) {
    evaluation.atExtraPressure[k] = bothAt(settings.extraPressures[k]);
  }
  if (sample.pressure && std::isfinite(*sample.pressure)) {
    evaluation.atSamplePressure = bothAt(*sample.pressure);
  } else {
    evaluation.atSamplePressure.reset();
  }

  evaluation.solutions.resize(settings.barometers.size());
  for (std::size_t b = 0; b < settings.barometers.size(); ++b) {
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
