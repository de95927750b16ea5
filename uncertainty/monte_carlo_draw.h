// One Monte Carlo draw of one sample: the perturbed inputs and what the
// whole chain makes of them. Each worker thread of MonteCarlo owns one;
// tests use it to look at single draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/evaluation.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"
#include "uncertainty/monte_carlo.h"

namespace thermometry {

// The deviates of a draw, by variable: the analytical errors by their
// ErrorTarget (1..13), then the calibrations'.
inline constexpr std::uint32_t kEdTrCalibrationVariable = kLastErrorTarget + 1;
inline constexpr std::uint32_t kEdRiCalibrationVariable = kLastErrorTarget + 2;
// The barometer of equation e (BarometerEquation) has variable
// kFirstBarometerVariable + e, whichever barometers a run chooses.
inline constexpr std::uint32_t kFirstBarometerVariable = kLastErrorTarget + 3;
inline constexpr std::uint32_t kVariableCount =
    kFirstBarometerVariable +
    static_cast<std::uint32_t>(kBarometerEquationCount);

// What a draw gives the chain: the perturbed analysis and the shifts of
// the calibrations.
struct DrawInputs {
  SampleRecord sample;                       // as read, perturbed
  std::array<double, 2> temperatureShift{};  // by Thermometer [degC]
  std::vector<CalibrationShift> solveShift;  // per barometer x thermometer
};

class DrawEvaluator {
 public:
  explicit DrawEvaluator(const MonteCarloSettings& settings);

  // Prepares the draws of a sample at position `index` of the run (which
  // keys its deviates): its sigmas and pressures. `sample` must outlive the
  // draws.
  void setSample(const SampleRecord& sample, std::uint64_t index);
  // Perturbs the sample as draw `draw` does and runs the chain.
  void evaluate(std::uint32_t draw);

  // The last draw's inputs and results. A temperature is NaN where the
  // thermometer is suppressed or gives no number; a suppressed thermometer
  // is not solved (its solutions are `suppressed` and not `found`).
  const DrawInputs& inputs() const { return inputs_; }
  bool suppressed(Thermometer thermometer) const;
  // At pressure k: monteCarloPressures(), then the sample's own.
  double temperature(Thermometer thermometer, std::size_t k) const;
  const PressureTemperature& solution(Thermometer thermometer,
                                      std::size_t barometer) const;

  std::size_t pressureCount() const { return pressureCount_; }
  std::size_t barometerCount() const {
    return evaluationSettings_.barometers.size();
  }

 private:
  // Per thermometer: the calibration sigma; per barometer its own.
  struct Calibration {
    std::array<double, 2> temperatureSigma{};
    std::vector<double> pressureSigma;  // per barometer
    std::vector<bool> relative;         // per barometer
  };

  void drawDeviates(std::uint32_t draw);
  void perturbAnalysis();
  void shiftCalibrations();

  std::uint64_t seed_;
  AnalyticalErrors errors_;
  bool calibrationErrors_;
  bool atSamplePressure_;
  EvaluationSettings evaluationSettings_;
  Calibration calibration_;
  OxideTable table_;

  // The sample.
  const SampleRecord* sample_ = nullptr;
  std::uint64_t index_ = 0;
  ErrorArray<double> sigma_{};  // absolute, 0 where not perturbed
  std::size_t pressureCount_ = 0;
  // The variables with an error, in order.
  std::array<std::uint32_t, kVariableCount> needed_{};
  std::size_t neededCount_ = 0;

  // The draw.
  std::array<double, kVariableCount> deviate_{};
  DrawInputs inputs_;
  Evaluation evaluation_;
  std::array<std::vector<double>, 2> temperatures_;
  std::array<std::vector<PressureTemperature>, 2> solutions_;
};

}  // namespace thermometry
