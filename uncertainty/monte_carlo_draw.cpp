// One Monte Carlo draw: perturb the inputs, run the chain.
//
// An input with a sigma of 0 is never touched, so a run without errors
// repeats the central evaluation bit for bit. Perturbed values follow the
// common practice of the peer library Thermobar (Wieser et al. 2022): a
// normal deviate times the one-sigma error, added to the value, and a
// negative oxide set to 0; X(ab) and X(an) are kept within [0, 1].
#include "uncertainty/monte_carlo_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/formula.h"
#include "science/holland_blundy_1994.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"
#include "uncertainty/counter_random.h"

namespace thermometry {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint32_t barometerVariable(const Barometer& barometer) {
  return kFirstBarometerVariable +
         static_cast<std::uint32_t>(barometer.equation);
}

}  // namespace

DrawEvaluator::DrawEvaluator(const MonteCarloSettings& settings)
    : seed_(settings.seed),
      errors_(settings.errors),
      calibrationErrors_(settings.calibrationErrors),
      atSamplePressure_(settings.atSamplePressure),
      evaluationSettings_(settings.evaluation) {
  initOxideTable(table_);
  namespace hb = holland_blundy_1994;
  calibration_.temperatureSigma = {hb::kStatedUncertaintyEdTr,
                                   hb::kStatedUncertaintyEdRi};
  for (const Barometer* barometer : evaluationSettings_.barometers) {
    calibration_.pressureSigma.push_back(barometer->uncertainty);
    calibration_.relative.push_back(barometer->relativeUncertainty);
  }
  pressureCount_ = kReportPressuresKbar.size() +
                   evaluationSettings_.extraPressures.size() +
                   (atSamplePressure_ ? 1 : 0);
  inputs_.solveShift.resize(2 * barometerCount());
  for (std::vector<double>& values : temperatures_) {
    values.resize(pressureCount_);
  }
  for (std::vector<PressureTemperature>& values : solutions_) {
    values.resize(barometerCount());
  }
}

void DrawEvaluator::setSample(const SampleRecord& sample, std::uint64_t index) {
  sample_ = &sample;
  index_ = index;
  const AnalyticalErrors errors = withOwnErrors(errors_, sample.sigma);
  std::array<bool, kVariableCount> needed{};
  const auto need = [&needed](std::uint32_t variable) {
    needed[variable] = true;
  };
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    double input = 0;
    if (target <= kOxideCount) {
      input = sample.wt[target];
    } else {
      input = target == kErrorXab ? sample.xab : sample.xan.value_or(0.0);
    }
    double sigma = errors.sigma[target].of(input);
    if (!(sigma > 0)) sigma = 0;
    // An analysis that gives no Fe2O3 has none to perturb: perturbing it
    // would switch the ferric-iron estimate off.
    if (target == kFe2O3 && estimatesFerricIron(sample.wt)) sigma = 0;
    if (target == kErrorXan && !sample.xan) sigma = 0;
    sigma_[target] = sigma;
    if (sigma > 0) need(static_cast<std::uint32_t>(target));
  }
  if (calibrationErrors_) {
    need(kEdTrCalibrationVariable);
    need(kEdRiCalibrationVariable);
    for (const Barometer* barometer : evaluationSettings_.barometers) {
      need(barometerVariable(*barometer));
    }
  }
  neededCount_ = 0;
  for (std::uint32_t variable = 0; variable < kVariableCount; ++variable) {
    if (needed[variable]) needed_[neededCount_++] = variable;
  }
}

void DrawEvaluator::drawDeviates(std::uint32_t draw) {
  // One block per pair of variables, a deviate for each that needs one.
  PhiloxCounter block{};
  std::uint32_t blockPair = kVariableCount;
  for (std::size_t i = 0; i < neededCount_; ++i) {
    const std::uint32_t variable = needed_[i];
    if (variable / 2 != blockPair) {
      blockPair = variable / 2;
      block = drawBlock(seed_, index_, draw, blockPair);
    }
    deviate_[variable] = blockNormal(block, static_cast<int>(variable % 2));
  }
}

void DrawEvaluator::perturbAnalysis() {
  const SampleRecord& asRead = *sample_;
  SampleRecord& perturbed = inputs_.sample;
  // Analytical errors: oxides cut at 0, plagioclase fractions within [0, 1].
  perturbed.wt = asRead.wt;
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    if (sigma_[slot] == 0) continue;
    perturbed.wt[slot] =
        std::max(0.0, asRead.wt[slot] + sigma_[slot] * deviate_[slot]);
  }
  const auto fraction = [this](double value, ErrorTarget target) {
    if (sigma_[target] == 0) return value;
    return std::clamp(value + sigma_[target] * deviate_[target], 0.0, 1.0);
  };
  perturbed.xab = fraction(asRead.xab, kErrorXab);
  perturbed.plagioclase = asRead.plagioclase;
  perturbed.xan.reset();
  if (asRead.xan) perturbed.xan = fraction(*asRead.xan, kErrorXan);
  perturbed.pressure = asRead.pressure;
}

void DrawEvaluator::shiftCalibrations() {
  // A shift of each thermometer's temperatures and of each barometer's
  // pressures (or a factor on them, for an uncertainty relative to P).
  for (std::size_t t = 0; t < 2; ++t) {
    inputs_.temperatureShift[t] =
        calibrationErrors_ ? calibration_.temperatureSigma[t] *
                                 deviate_[t == 0 ? kEdTrCalibrationVariable
                                                 : kEdRiCalibrationVariable]
                           : 0.0;
  }
  for (std::size_t b = 0; b < barometerCount(); ++b) {
    CalibrationShift shift;
    if (calibrationErrors_) {
      const double error =
          calibration_.pressureSigma[b] *
          deviate_[barometerVariable(*evaluationSettings_.barometers[b])];
      if (calibration_.relative[b]) {
        shift.pressureScale = 1 + error;
      } else {
        shift.pressure = error;
      }
    }
    for (std::size_t t = 0; t < 2; ++t) {
      shift.temperature = inputs_.temperatureShift[t];
      inputs_.solveShift[2 * b + t] = shift;
    }
  }
}

void DrawEvaluator::evaluate(std::uint32_t draw) {
  drawDeviates(draw);
  perturbAnalysis();
  shiftCalibrations();
  evaluateSample(table_, inputs_.sample, evaluationSettings_, evaluation_,
                 inputs_.solveShift);

  const ThermometerResult& result = evaluation_.thermometers;
  const std::size_t reportCount = kReportPressuresKbar.size();
  const std::size_t extraCount = evaluationSettings_.extraPressures.size();
  for (const Thermometer thermometer : kThermometers) {
    const std::size_t t = indexOf(thermometer);
    const bool off = isSuppressed(result, thermometer);
    for (std::size_t k = 0; k < pressureCount_; ++k) {
      double celsius = kNaN;
      if (k < reportCount) {
        celsius = thermometer == Thermometer::kEdTr ? result.tEdTr[k + 1]
                                                    : result.tEdRi[k + 1];
      } else if (k < reportCount + extraCount) {
        celsius = evaluation_.atExtraPressure[k - reportCount][t];
      } else if (evaluation_.atSamplePressure) {
        celsius = (*evaluation_.atSamplePressure)[t];
      }
      // A suppressed thermometer, or a sample without a pressure of its
      // own, has no temperature there.
      if (off) celsius = kNaN;
      celsius += inputs_.temperatureShift[t];
      if (!std::isfinite(celsius)) celsius = kNaN;
      temperatures_[t][k] = celsius;
    }
    // A suppressed thermometer is not solved.
    for (std::size_t b = 0; b < barometerCount(); ++b) {
      PressureTemperature& solution = solutions_[t][b];
      if (off) {
        solution = PressureTemperature{};
        solution.suppressed = true;
      } else {
        solution = evaluation_.solution(b, thermometer);
      }
    }
  }
}

bool DrawEvaluator::suppressed(Thermometer thermometer) const {
  return isSuppressed(evaluation_.thermometers, thermometer);
}

double DrawEvaluator::temperature(Thermometer thermometer,
                                  std::size_t k) const {
  return temperatures_[indexOf(thermometer)][k];
}

const PressureTemperature& DrawEvaluator::solution(
    Thermometer thermometer, std::size_t barometer) const {
  return solutions_[indexOf(thermometer)][barometer];
}

}  // namespace thermometry
