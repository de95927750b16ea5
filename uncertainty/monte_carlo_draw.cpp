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

// Below this Fe2O3 [wt%] the recalculation estimates ferric iron (the
// trigger of recalculate_formula.cpp): the analysis gives no Fe2O3 to
// perturb, and perturbing it would switch the estimate off.
constexpr long double kNoFerricIron = 0.0001L;

constexpr std::size_t indexOf(Thermometer thermometer) {
  return static_cast<std::size_t>(thermometer);
}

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
      barometers_(settings.barometers) {
  initOxideTable(table_);
  namespace hb = holland_blundy_1994;
  calibration_.temperatureSigma = {hb::kStatedUncertaintyEdTr,
                                   hb::kStatedUncertaintyEdRi};
  for (const Barometer* barometer : barometers_) {
    calibration_.pressureSigma.push_back(barometer->uncertainty);
    calibration_.relative.push_back(barometer->relativeUncertainty);
  }
  pressures_ = monteCarloPressures(settings);
  if (atSamplePressure_) pressures_.push_back(kNaN);
  inputs_.solveShift.resize(2 * barometers_.size());
  for (std::vector<double>& values : temperatures_) {
    values.resize(pressures_.size());
  }
  for (std::vector<PressureTemperature>& values : solutions_) {
    values.resize(barometers_.size());
  }
}

void DrawEvaluator::setSample(const MonteCarloSample& sample) {
  sample_ = sample;
  if (atSamplePressure_) pressures_.back() = sample.pressure;
  const AnalyticalErrors errors = withOverrides(errors_, sample.errors);
  const bool measuredAnorthite =
      sample.plagioclase != PlagioclaseSource::kAlbiteOnly;
  std::array<bool, kVariableCount> needed{};
  const auto need = [&needed](std::uint32_t variable) {
    needed[variable] = true;
  };
  for (ErrorTarget target = 1; target <= kLastErrorTarget; ++target) {
    double input = 0;
    if (target <= kOxideCount) {
      input = sample.wt[target];
    } else {
      input = target == kErrorXab ? sample.xab : sample.xan;
    }
    double sigma = errors.sigma[target].of(input);
    if (!(sigma > 0)) sigma = 0;
    if (target == kFe2O3 &&
        static_cast<long double>(sample.wt[kFe2O3]) < kNoFerricIron) {
      sigma = 0;
    }
    if (target == kErrorXan && !measuredAnorthite) sigma = 0;
    sigma_[target] = sigma;
    if (sigma > 0) need(static_cast<std::uint32_t>(target));
  }
  if (calibrationErrors_) {
    need(kEdTrCalibrationVariable);
    need(kEdRiCalibrationVariable);
    for (const Barometer* barometer : barometers_) {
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
      block = drawBlock(seed_, sample_.index, draw, blockPair);
    }
    deviate_[variable] = blockNormal(block, static_cast<int>(variable % 2));
  }
}

void DrawEvaluator::evaluate(std::uint32_t draw) {
  drawDeviates(draw);

  // Analytical errors: oxides cut at 0, plagioclase fractions within [0, 1].
  inputs_.wt = sample_.wt;
  for (OxideSlot slot = 1; slot <= kOxideCount; ++slot) {
    if (sigma_[slot] == 0) continue;
    inputs_.wt[slot] =
        std::max(0.0, sample_.wt[slot] + sigma_[slot] * deviate_[slot]);
  }
  const auto fraction = [this](double value, ErrorTarget target) {
    if (sigma_[target] == 0) return value;
    return std::clamp(value + sigma_[target] * deviate_[target], 0.0, 1.0);
  };
  inputs_.xab = fraction(sample_.xab, kErrorXab);
  const bool measuredAnorthite =
      sample_.plagioclase != PlagioclaseSource::kAlbiteOnly;
  inputs_.xan =
      measuredAnorthite ? fraction(sample_.xan, kErrorXan) : 1 - inputs_.xab;

  // Calibration errors: a shift of each thermometer's temperatures and of
  // each barometer's pressures (or a factor on them, for an uncertainty
  // relative to P).
  for (std::size_t t = 0; t < 2; ++t) {
    inputs_.temperatureShift[t] =
        calibrationErrors_ ? calibration_.temperatureSigma[t] *
                                 deviate_[t == 0 ? kEdTrCalibrationVariable
                                                 : kEdRiCalibrationVariable]
                           : 0.0;
  }
  for (std::size_t b = 0; b < barometers_.size(); ++b) {
    CalibrationShift shift;
    if (calibrationErrors_) {
      const double error = calibration_.pressureSigma[b] *
                           deviate_[barometerVariable(*barometers_[b])];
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

  // The chain, on a copy: the recalculation rewrites FeO and Fe2O3.
  scratch_.wt = inputs_.wt;
  recalculateFormula(table_, scratch_, cations_);
  if (measuredAnorthite) {
    evaluateThermometers(cations_, inputs_.xab, inputs_.xan, result_);
  } else {
    evaluateThermometers(cations_, inputs_.xab, result_);
  }

  for (const Thermometer thermometer : kThermometers) {
    const std::size_t t = indexOf(thermometer);
    const bool edTr = thermometer == Thermometer::kEdTr;
    const bool off = suppressed(thermometer);
    for (std::size_t k = 0; k < pressures_.size(); ++k) {
      // The report's pressures are already evaluated.
      const double pressure = pressures_[k];
      double celsius = kNaN;
      // A sample without a pressure of its own has no temperature there.
      if (!off && !std::isnan(pressure)) {
        if (k < kReportPressuresKbar.size()) {
          celsius = edTr ? result_.tEdTr[k + 1] : result_.tEdRi[k + 1];
        } else {
          celsius = edTr ? temperatureEdTr(result_, pressure)
                         : temperatureEdRi(result_, pressure);
        }
        celsius += inputs_.temperatureShift[t];
        if (!std::isfinite(celsius)) celsius = kNaN;
      }
      temperatures_[t][k] = celsius;
    }
    // A suppressed thermometer is not solved.
    for (std::size_t b = 0; b < barometers_.size(); ++b) {
      PressureTemperature& solution = solutions_[t][b];
      if (off) {
        solution = PressureTemperature{};
        solution.suppressed = true;
      } else {
        solution =
            solvePressureTemperature(*barometers_[b], thermometer, cations_,
                                     result_, inputs_.solveShift[2 * b + t]);
      }
    }
  }
}

bool DrawEvaluator::suppressed(Thermometer thermometer) const {
  return thermometer == Thermometer::kEdTr ? result_.suppressEdTr
                                           : result_.suppressEdRi;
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
