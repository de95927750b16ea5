// The Monte Carlo uncertainty against what is known exactly: without errors
// every draw is the central evaluation; a small error in X(ab) alone
// spreads each temperature by the thermometer's derivative times the
// sigma; the calibrations' own errors add their stated spread; a seed gives
// the same bits whatever the threads or batches.
#include "uncertainty/monte_carlo.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "base/inout_error.h"
#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/barometers.h"
#include "science/formula.h"
#include "science/holland_blundy_1994.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"
#include "tests/support/catalina_sheet.h"
#include "tests/support/test_support.h"
#include "uncertainty/counter_random.h"
#include "uncertainty/monte_carlo_draw.h"

namespace {

using namespace thermometry;
namespace hb = holland_blundy_1994;

constexpr Thermometer kBoth[] = {Thermometer::kEdTr, Thermometer::kEdRi};

const Barometer* barometer(std::string_view code) {
  const Barometer* found = findBarometer(code);
  EXPECT_NE(found, nullptr) << code;
  return found;
}

std::vector<const Barometer*> allBarometers() {
  std::vector<const Barometer*> all;
  for (const Barometer& b : barometers()) all.push_back(&b);
  return all;
}

// An analysis and its position in the run, which keys its draws.
struct TestSample : SampleRecord {
  std::uint64_t index = 0;
};

TestSample sampleOf(const std::array<double, 11>& wt, double xab,
                    std::uint64_t index = 0) {
  TestSample sample;
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  sample.xab = xab;
  sample.index = index;
  return sample;
}

// Gives `sample` a measured X(an).
void measureAnorthite(SampleRecord& sample, double xan) {
  sample.plagioclase = PlagioclaseSource::kGiven;
  sample.xan = xan;
}

// The worked example of the formula recalculation, X(ab) 0.65.
TestSample workedExample() {
  return sampleOf({45.0, 1.5, 9.0, 0, 0, 14.0, 0.3, 13.0, 11.5, 1.5, 0.8},
                  0.65);
}

struct Central {
  CationSet cations;
  ThermometerResult result;
};

// The ordinary evaluation of a sample, as the report has it.
Central centralOf(const SampleRecord& sample) {
  OxideTable table;
  initOxideTable(table);
  Central central;
  central.cations = recalculateFormula(table, sample.wt).cations;
  if (!sample.xan) {
    evaluateThermometers(central.cations, sample.xab, central.result);
  } else {
    evaluateThermometers(central.cations, sample.xab, *sample.xan,
                         central.result);
  }
  return central;
}

double centralTemperature(const Central& central, Thermometer thermometer,
                          double pressure) {
  return thermometer == Thermometer::kEdTr
             ? temperatureEdTr(central.result, pressure)
             : temperatureEdRi(central.result, pressure);
}

bool centralSuppressed(const Central& central, Thermometer thermometer) {
  return thermometer == Thermometer::kEdTr ? central.result.suppressEdTr
                                           : central.result.suppressEdRi;
}

MonteCarloSettings settingsWithErrors(const AnalyticalErrors& errors,
                                      std::uint32_t draws) {
  MonteCarloSettings settings;
  settings.errors = errors;
  settings.draws = draws;
  return settings;
}

AnalyticalErrors onlyError(ErrorTarget target, Sigma sigma) {
  AnalyticalErrors errors = zeroAnalyticalErrors();
  errors.sigma[target] = sigma;
  return errors;
}

// Every sample of the Catalina sheet and the worked example, one with its
// own pressure and one with a measured X(an).
std::vector<TestSample> testSamples() {
  std::vector<TestSample> samples;
  for (const auto& row : testing_support::kCatalinaSheet) {
    samples.push_back(sampleOf(row.wt, row.xab, samples.size()));
  }
  samples.push_back(workedExample());
  samples.back().index = samples.size() - 1;
  samples[1].pressure = 3.3;
  measureAnorthite(samples[2], 0.25);
  return samples;
}

// The records alone, at positions 0, 1, 2... of the run.
std::vector<SampleRecord> recordsOf(const std::vector<TestSample>& samples) {
  return {samples.begin(), samples.end()};
}

// ------------------------------------------------------------ no errors

TEST(MonteCarlo, WithoutErrorsEveryDrawIsTheCentralEvaluation) {
  MonteCarloSettings settings = settingsWithErrors(zeroAnalyticalErrors(), 40);
  settings.evaluation.extraPressures = {2, 7.5};
  settings.evaluation.barometers = allBarometers();
  const std::vector<double> pressures = monteCarloPressures(settings);
  for (const TestSample& sample : testSamples()) {
    SCOPED_TRACE(sample.index);
    const Central central = centralOf(sample);
    DrawEvaluator evaluator(settings);
    evaluator.setSample(sample, sample.index);
    for (std::uint32_t draw = 0; draw < settings.draws; ++draw) {
      evaluator.evaluate(draw);
      EXPECT_EQ(evaluator.inputs().sample.wt, sample.wt);
      EXPECT_EQ(evaluator.inputs().sample.xab, sample.xab);
      for (const Thermometer thermometer : kBoth) {
        const bool off = centralSuppressed(central, thermometer);
        ASSERT_EQ(evaluator.suppressed(thermometer), off);
        if (off) continue;
        for (std::size_t k = 0; k < pressures.size(); ++k) {
          EXPECT_EQ(evaluator.temperature(thermometer, k),
                    centralTemperature(central, thermometer, pressures[k]));
        }
        // The sample's own pressure comes last.
        const double own = evaluator.temperature(thermometer, pressures.size());
        if (!sample.pressure) {
          EXPECT_TRUE(std::isnan(own));
        } else {
          EXPECT_EQ(own,
                    centralTemperature(central, thermometer, *sample.pressure));
        }
        for (std::size_t b = 0; b < settings.evaluation.barometers.size();
             ++b) {
          const PressureTemperature expected = solvePressureTemperature(
              *settings.evaluation.barometers[b], thermometer, central.cations,
              central.result);
          const PressureTemperature& got = evaluator.solution(thermometer, b);
          EXPECT_EQ(got.found, expected.found);
          EXPECT_EQ(got.pressure, expected.pressure);
          EXPECT_EQ(got.temperature, expected.temperature);
        }
      }
    }
  }
}

TEST(MonteCarlo, WithoutErrorsTheSummariesAreTheCentralValue) {
  MonteCarloSettings settings = settingsWithErrors(zeroAnalyticalErrors(), 77);
  settings.evaluation.barometers = {barometer("S92"), barometer("AS95")};
  MonteCarlo monteCarlo(settings);
  const std::vector<double> pressures = monteCarloPressures(settings);
  for (const TestSample& sample : testSamples()) {
    SCOPED_TRACE(sample.index);
    const Central central = centralOf(sample);
    MonteCarloResult result;
    monteCarlo.evaluate(sample, sample.index, result);
    EXPECT_EQ(result.draws, 77u);
    for (const Thermometer thermometer : kBoth) {
      const ThermometerSummary& summary = result.of(thermometer);
      const bool off = centralSuppressed(central, thermometer);
      EXPECT_EQ(summary.suppressedFraction, off ? 1.0 : 0.0);
      for (std::size_t k = 0; k < pressures.size(); ++k) {
        const DrawSummary& t = summary.atPressure[k];
        if (off) {
          EXPECT_EQ(t.count, 0u);
          EXPECT_TRUE(std::isnan(t.mean));
          continue;
        }
        const double expected =
            centralTemperature(central, thermometer, pressures[k]);
        EXPECT_EQ(t.count, 77u);
        EXPECT_EQ(t.mean, expected);
        EXPECT_EQ(t.sd, 0.0);
        EXPECT_EQ(t.p2_5, expected);
        EXPECT_EQ(t.p50, expected);
        EXPECT_EQ(t.p97_5, expected);
      }
      for (std::size_t b = 0; b < settings.evaluation.barometers.size(); ++b) {
        const SolutionSummary& s = summary.withBarometer[b];
        if (off) {
          EXPECT_EQ(s.pressure.count, 0u);
          EXPECT_EQ(s.noSolutionFraction, 0.0);
          continue;
        }
        const PressureTemperature expected = solvePressureTemperature(
            *settings.evaluation.barometers[b], thermometer, central.cations,
            central.result);
        if (!expected.found) {
          EXPECT_EQ(s.pressure.count, 0u);
          EXPECT_EQ(s.noSolutionFraction, 1.0);
          continue;
        }
        EXPECT_EQ(s.pressure.count, 77u);
        EXPECT_EQ(s.pressure.mean, expected.pressure);
        EXPECT_EQ(s.pressure.p97_5, expected.pressure);
        EXPECT_EQ(s.temperature.mean, expected.temperature);
        EXPECT_EQ(s.temperature.p2_5, expected.temperature);
        EXPECT_EQ(s.temperature.sd, 0.0);
        // Points that do not move have no correlation.
        EXPECT_TRUE(std::isnan(s.correlation));
        EXPECT_EQ(s.noSolutionFraction, 0.0);
      }
    }
  }
}

// ------------------------------------------------------------ X(ab) alone

// The temperature in kelvin is T = N / D with D = c - R ln K: N and the
// constant c do not depend on X(ab) above 0.5, where the plagioclase terms
// are constant, so dT/dX(ab) = -(T / D) dD/dX(ab) = (T / D) R dlnK/dX(ab).
// K(ed-tr) is proportional to X(ab): dlnK/dX = 1/X. K(ed-ri) to
// (1 - X(ab))/X(ab) when X(an) = 1 - X(ab): dlnK/dX = -1/(1 - X) - 1/X.
double temperatureSlope(const ThermometerResult& r, Thermometer thermometer,
                        double pressure, double xab) {
  const bool edTr = thermometer == Thermometer::kEdTr;
  const double kelvin =
      (edTr ? temperatureEdTr(r, pressure) : temperatureEdRi(r, pressure)) +
      hb::kKelvinOffset;
  const double d = edTr ? hb::kEdTrEntropy.plain - r.rlnkEdTr
                        : hb::kEdRiEntropy.plain - r.rlnkEdRi;
  const double dLnK = edTr ? 1 / xab : -1 / (1 - xab) - 1 / xab;
  return kelvin / d * static_cast<double>(hb::kGasConstant) * dLnK;
}

// With N draws the sample standard deviation has a relative standard error
// of 1/sqrt(2(N - 1)): 0.5 % at N = 20,000. At sigma 0.001 the second
// derivative moves it by far less. The tolerance, 3 %, is six standard
// errors.
TEST(MonteCarlo, AlbiteErrorSpreadsTemperaturesByTheDerivative) {
  constexpr double kSigma = 0.001;
  constexpr std::uint32_t kDraws = 20000;
  MonteCarloSettings settings =
      settingsWithErrors(onlyError(kErrorXab, Sigma{kSigma, false}), kDraws);
  settings.evaluation.extraPressures = {4.2};
  settings.evaluation.barometers = {barometer("S92"), barometer("AS95")};
  MonteCarlo monteCarlo(settings);
  const TestSample sample = workedExample();
  const Central central = centralOf(sample);
  MonteCarloResult result;
  monteCarlo.evaluate(sample, sample.index, result);

  const std::vector<double> pressures = monteCarloPressures(settings);
  for (const Thermometer thermometer : kBoth) {
    SCOPED_TRACE(thermometer == Thermometer::kEdTr ? "ed-tr" : "ed-ri");
    const ThermometerSummary& summary = result.of(thermometer);
    EXPECT_EQ(summary.suppressedFraction, 0.0);
    for (std::size_t k = 0; k < pressures.size(); ++k) {
      SCOPED_TRACE(pressures[k]);
      const double expectedSd =
          std::fabs(temperatureSlope(central.result, thermometer, pressures[k],
                                     sample.xab)) *
          kSigma;
      const DrawSummary& t = summary.atPressure[k];
      EXPECT_EQ(t.count, kDraws);
      EXPECT_NEAR(t.sd, expectedSd, 0.03 * expectedSd);
      EXPECT_NEAR(t.mean,
                  centralTemperature(central, thermometer, pressures[k]),
                  5 * expectedSd / std::sqrt(kDraws));
      // A normal spread: the 95 % interval is 2 x 1.96 sd wide.
      EXPECT_NEAR(t.p97_5 - t.p2_5, 2 * 1.959964 * expectedSd,
                  0.05 * expectedSd * 4);
    }
    // Schmidt's P does not move; T moves by the slope at that P.
    const SolutionSummary& schmidt = summary.withBarometer[0];
    const PressureTemperature centre =
        solvePressureTemperature(*settings.evaluation.barometers[0],
                                 thermometer, central.cations, central.result);
    EXPECT_EQ(schmidt.pressure.sd, 0.0);
    EXPECT_EQ(schmidt.pressure.mean, centre.pressure);
    const double slope = std::fabs(temperatureSlope(
        central.result, thermometer, centre.pressure, sample.xab));
    EXPECT_NEAR(schmidt.temperature.sd, slope * kSigma, 0.03 * slope * kSigma);
    EXPECT_TRUE(std::isnan(schmidt.correlation));
    // Anderson & Smith: the solutions slide along the barometer's curve,
    // whose P falls as T rises.
    const SolutionSummary& andersonSmith = summary.withBarometer[1];
    EXPECT_EQ(andersonSmith.pressure.count, kDraws);
    EXPECT_LT(andersonSmith.correlation, -0.999);
  }
}

// A measured X(an) enters K(ed-ri) alone: dlnK/dX(an) = 1/X(an); ed-tr
// does not move at all.
TEST(MonteCarlo, AnorthiteErrorMovesEdRiAlone) {
  constexpr double kSigma = 0.001;
  constexpr std::uint32_t kDraws = 20000;
  const MonteCarloSettings settings =
      settingsWithErrors(onlyError(kErrorXan, Sigma{kSigma, false}), kDraws);
  MonteCarlo monteCarlo(settings);
  TestSample sample = workedExample();
  measureAnorthite(sample, 0.3);
  const Central central = centralOf(sample);
  MonteCarloResult result;
  monteCarlo.evaluate(sample, sample.index, result);
  const ThermometerResult& r = central.result;
  for (std::size_t k = 0; k < kReportPressuresKbar.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(result.of(Thermometer::kEdTr).atPressure[k].sd, 0.0);
    const double kelvin = r.tEdRi[k + 1] + hb::kKelvinOffset;
    const double d = hb::kEdRiEntropy.plain - r.rlnkEdRi;
    const double expectedSd =
        std::fabs(kelvin / d * static_cast<double>(hb::kGasConstant) /
                  *sample.xan) *
        kSigma;
    EXPECT_NEAR(result.of(Thermometer::kEdRi).atPressure[k].sd, expectedSd,
                0.03 * expectedSd);
  }
  // Without a measured X(an) its error is not used.
  MonteCarloResult albiteOnly;
  monteCarlo.evaluate(workedExample(), 0, albiteOnly);
  EXPECT_EQ(albiteOnly.of(Thermometer::kEdRi).atPressure[0].sd, 0.0);
}

// ------------------------------------------------------------ calibrations

// Only the calibrations' own errors: each temperature spreads by the
// thermometer's 40 degC; Schmidt's P by its 0.6 kbar, and T at that P by
// both, sqrt(40^2 + (slope 0.6)^2); Mutch et al.'s P by 16 % of itself.
// Relative standard error of an sd at N = 20,000: 0.5 %; tolerance 3 %.
TEST(MonteCarlo, CalibrationErrorsAddTheirStatedSpread) {
  constexpr std::uint32_t kDraws = 20000;
  MonteCarloSettings settings =
      settingsWithErrors(zeroAnalyticalErrors(), kDraws);
  settings.calibrationErrors = true;
  settings.evaluation.barometers = {barometer("S92"), barometer("M16")};
  MonteCarlo monteCarlo(settings);
  const TestSample sample = workedExample();
  const Central central = centralOf(sample);
  MonteCarloResult result;
  monteCarlo.evaluate(sample, sample.index, result);
  for (const Thermometer thermometer : kBoth) {
    SCOPED_TRACE(thermometer == Thermometer::kEdTr ? "ed-tr" : "ed-ri");
    const double sigmaT = thermometer == Thermometer::kEdTr
                              ? hb::kStatedUncertaintyEdTr
                              : hb::kStatedUncertaintyEdRi;
    const ThermometerSummary& summary = result.of(thermometer);
    for (std::size_t k = 0; k < kReportPressuresKbar.size(); ++k) {
      EXPECT_NEAR(summary.atPressure[k].sd, sigmaT, 0.03 * sigmaT);
    }
    // The sample has no pressure of its own.
    EXPECT_EQ(summary.atPressure.back().count, 0u);
    const double slope = (centralTemperature(central, thermometer, 15) -
                          centralTemperature(central, thermometer, 0)) /
                         15;
    const SolutionSummary& schmidt = summary.withBarometer[0];
    const double sigmaP = 0.6;
    const double expectedT = std::hypot(sigmaT, slope * sigmaP);
    EXPECT_NEAR(schmidt.pressure.sd, sigmaP, 0.03 * sigmaP);
    EXPECT_NEAR(schmidt.temperature.sd, expectedT, 0.03 * expectedT);
    // T = T0 + slope P + e: r = slope sd(P) / sd(T), within 0.03.
    EXPECT_NEAR(schmidt.correlation, slope * sigmaP / expectedT, 0.03);

    const SolutionSummary& mutch = summary.withBarometer[1];
    const double centralP = barometerPressure(
        *settings.evaluation.barometers[1], central.cations.cat[kAl], 0);
    EXPECT_NEAR(mutch.pressure.sd, 0.16 * centralP, 0.03 * 0.16 * centralP);
    EXPECT_NEAR(mutch.pressure.mean, centralP,
                5 * 0.16 * centralP / std::sqrt(kDraws));
  }
}

// ------------------------------------------------------------ draws

// The documented recipe, as an independent implementation would follow it:
// the deviate of input v in draw d of the sample at position i is
// normalPair(seed, i, d, v / 2)[v % 2]; the oxide becomes max(0, wt + sigma
// z), with sigma relative to the oxide where the error is.
TEST(MonteCarlo, DrawsFollowTheDocumentedRecipe) {
  MonteCarloSettings settings =
      settingsWithErrors(defaultAnalyticalErrors(), 5);
  settings.seed = 31337;
  TestSample sample = workedExample();
  sample.index = 123456789;
  sample.wt[kFe2O3] = 2.5;  // given, so perturbed
  DrawEvaluator evaluator(settings);
  evaluator.setSample(sample, sample.index);
  for (std::uint32_t draw = 0; draw < settings.draws; ++draw) {
    evaluator.evaluate(draw);
    for (ErrorTarget v = 1; v <= kOxideCount; ++v) {
      const double z = normalPair(31337, 123456789, draw, v / 2)[v % 2];
      const double sigma = settings.errors.sigma[v].of(sample.wt[v]);
      const double expected =
          sigma == 0 ? sample.wt[v] : std::max(0.0, sample.wt[v] + sigma * z);
      EXPECT_EQ(evaluator.inputs().sample.wt[v], expected) << v;
    }
    const double z = normalPair(31337, 123456789, draw, kErrorXab / 2)[0];
    EXPECT_EQ(evaluator.inputs().sample.xab, sample.xab + 0.01 * z);
    EXPECT_FALSE(evaluator.inputs().sample.xan);
    EXPECT_EQ(anorthiteFraction(evaluator.inputs().sample),
              1 - evaluator.inputs().sample.xab);
  }
}

// Thermobar's practice: a negative oxide is set to 0; X(ab) is kept within
// [0, 1]. With K2O 0.05 +- 0.1, P(z < -0.5) = 0.3085 of the draws are cut;
// with X(ab) 0.03 +- 0.05, P(z < -0.6) = 0.2743. Tolerances five standard
// errors of a fraction of 4,000 draws.
TEST(MonteCarlo, NegativeOxidesAndFractionsOutsideTheirRangeAreCut) {
  AnalyticalErrors errors = zeroAnalyticalErrors();
  errors.sigma[kK2O] = Sigma{0.1, false};
  errors.sigma[kErrorXab] = Sigma{0.05, false};
  constexpr std::uint32_t kDraws = 4000;
  DrawEvaluator evaluator(settingsWithErrors(errors, kDraws));
  TestSample sample = workedExample();
  sample.wt[kK2O] = 0.05;
  sample.xab = 0.03;
  evaluator.setSample(sample, sample.index);
  int cutOxide = 0, cutFraction = 0;
  for (std::uint32_t draw = 0; draw < kDraws; ++draw) {
    evaluator.evaluate(draw);
    EXPECT_GE(evaluator.inputs().sample.wt[kK2O], 0.0);
    EXPECT_GE(evaluator.inputs().sample.xab, 0.0);
    cutOxide += evaluator.inputs().sample.wt[kK2O] == 0;
    cutFraction += evaluator.inputs().sample.xab == 0;
  }
  const double tolerance = 5 * std::sqrt(0.3 * 0.7 / kDraws);
  EXPECT_NEAR(cutOxide / double{kDraws}, 0.30853753872598688, tolerance);
  EXPECT_NEAR(cutFraction / double{kDraws}, 0.27425311775007355, tolerance);

  sample.xab = 0.99;
  evaluator.setSample(sample, sample.index);
  for (std::uint32_t draw = 0; draw < 200; ++draw) {
    evaluator.evaluate(draw);
    EXPECT_LE(evaluator.inputs().sample.xab, 1.0);
  }
}

// Below 0.0001 wt% Fe2O3 the analysis gives total iron as FeO and the
// recalculation estimates ferric iron: there is no Fe2O3 to perturb.
TEST(MonteCarlo, AnAbsentFe2O3IsNotPerturbed) {
  const MonteCarloSettings settings =
      settingsWithErrors(onlyError(kFe2O3, Sigma{0.5, false}), 300);
  MonteCarlo monteCarlo(settings);
  MonteCarloResult result;
  monteCarlo.evaluate(workedExample(), 0, result);
  EXPECT_EQ(result.of(Thermometer::kEdTr).atPressure[0].sd, 0.0);
  TestSample given = workedExample();
  given.wt[kFe2O3] = 3.0;
  given.wt[kFeO] = 11.3;
  monteCarlo.evaluate(given, given.index, result);
  EXPECT_GT(result.of(Thermometer::kEdTr).atPressure[0].sd, 0.0);
}

// X(ab) read as 0.9 lies just above the limit of ed-ri (X(an) < 0.1):
// draws above it suppress ed-ri. The fraction the summary reports is the
// count of those draws, and near a half.
TEST(MonteCarlo, SuppressedFractionAtAValidityLimit) {
  constexpr std::uint32_t kDraws = 4000;
  MonteCarloSettings settings =
      settingsWithErrors(onlyError(kErrorXab, Sigma{0.01, false}), kDraws);
  settings.evaluation.barometers = {barometer("AS95")};
  TestSample sample = workedExample();
  sample.xab = 0.9;
  DrawEvaluator evaluator(settings);
  evaluator.setSample(sample, sample.index);
  int above = 0;
  for (std::uint32_t draw = 0; draw < kDraws; ++draw) {
    evaluator.evaluate(draw);
    above += static_cast<long double>(evaluator.inputs().sample.xab) > 0.9L;
  }
  MonteCarlo monteCarlo(settings);
  MonteCarloResult result;
  monteCarlo.evaluate(sample, sample.index, result);
  const ThermometerSummary& edRi = result.of(Thermometer::kEdRi);
  EXPECT_EQ(edRi.suppressedFraction, above / double{kDraws});
  EXPECT_NEAR(edRi.suppressedFraction, 0.5, 5 * std::sqrt(0.25 / kDraws));
  EXPECT_EQ(edRi.atPressure[0].count, kDraws - above);
  EXPECT_EQ(edRi.withBarometer[0].pressure.count +
                static_cast<std::uint32_t>(std::lround(
                    edRi.withBarometer[0].noSolutionFraction * kDraws)),
            kDraws - above);
  EXPECT_EQ(result.of(Thermometer::kEdTr).suppressedFraction, 0.0);
}

// ------------------------------------------------------------ reproducibility

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBits(const DrawSummary& a, const DrawSummary& b) {
  return a.count == b.count && sameBits(a.mean, b.mean) &&
         sameBits(a.sd, b.sd) && sameBits(a.p2_5, b.p2_5) &&
         sameBits(a.p50, b.p50) && sameBits(a.p97_5, b.p97_5);
}

bool sameBits(const MonteCarloResult& a, const MonteCarloResult& b) {
  if (a.draws != b.draws) return false;
  for (std::size_t t = 0; t < 2; ++t) {
    const ThermometerSummary& x = a.thermometers[t];
    const ThermometerSummary& y = b.thermometers[t];
    if (!sameBits(x.suppressedFraction, y.suppressedFraction) ||
        x.atPressure.size() != y.atPressure.size() ||
        x.withBarometer.size() != y.withBarometer.size()) {
      return false;
    }
    for (std::size_t k = 0; k < x.atPressure.size(); ++k) {
      if (!sameBits(x.atPressure[k], y.atPressure[k])) return false;
    }
    for (std::size_t b = 0; b < x.withBarometer.size(); ++b) {
      const SolutionSummary& p = x.withBarometer[b];
      const SolutionSummary& q = y.withBarometer[b];
      if (!sameBits(p.pressure, q.pressure) ||
          !sameBits(p.temperature, q.temperature) ||
          !sameBits(p.correlation, q.correlation) ||
          !sameBits(p.noSolutionFraction, q.noSolutionFraction)) {
        return false;
      }
    }
  }
  return true;
}

MonteCarloSettings reproducibilitySettings() {
  MonteCarloSettings settings;
  settings.draws = 300;  // not a multiple of the chunk
  settings.calibrationErrors = true;
  settings.evaluation.extraPressures = {3};
  settings.evaluation.barometers = {barometer("AS95"), barometer("M16")};
  return settings;
}

// The samples at positions `first`, `first` + 1... of the run.
std::vector<MonteCarloResult> run(const MonteCarloSettings& settings,
                                  const std::vector<TestSample>& samples,
                                  std::uint64_t first = 0) {
  MonteCarlo monteCarlo(settings);
  std::vector<MonteCarloResult> results(samples.size());
  monteCarlo.evaluate(recordsOf(samples), first, results);
  return results;
}

TEST(MonteCarlo, TheSameSeedGivesTheSameBitsWhateverTheThreads) {
  const std::vector<TestSample> samples = testSamples();
  MonteCarloSettings settings = reproducibilitySettings();
  settings.threads = 1;
  const std::vector<MonteCarloResult> reference = run(settings, samples);
  for (const unsigned threads : {1u, 2u, 4u}) {
    SCOPED_TRACE(threads);
    settings.threads = threads;
    const std::vector<MonteCarloResult> results = run(settings, samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      EXPECT_TRUE(sameBits(results[i], reference[i])) << "sample " << i;
    }
  }
  // The draws did spread: this is not the trivial case.
  EXPECT_GT(reference[0].of(Thermometer::kEdRi).atPressure[0].sd, 1.0);
}

TEST(MonteCarlo, TheSameSeedGivesTheSameBitsWhateverTheBatches) {
  const std::vector<TestSample> samples = testSamples();
  MonteCarloSettings settings = reproducibilitySettings();
  const std::vector<MonteCarloResult> together = run(settings, samples);
  // A budget of a few bytes makes batches of one sample.
  settings.memoryBudget = 1;
  MonteCarlo oneByOne(settings);
  EXPECT_EQ(oneByOne.batchCapacity(), 1u);
  std::vector<MonteCarloResult> results(samples.size());
  oneByOne.evaluate(recordsOf(samples), 0, results);
  // Samples one call at a time, in reverse; the object is used again.
  std::vector<MonteCarloResult> reversed(samples.size());
  for (std::size_t i = samples.size(); i-- > 0;) {
    oneByOne.evaluate(samples[i], samples[i].index, reversed[i]);
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_TRUE(sameBits(results[i], together[i])) << "sample " << i;
    EXPECT_TRUE(sameBits(reversed[i], together[i])) << "sample " << i;
  }
}

TEST(MonteCarlo, ADifferentSeedOrPositionGivesOtherDraws) {
  const std::vector<TestSample> samples = {workedExample()};
  MonteCarloSettings settings = reproducibilitySettings();
  const MonteCarloResult reference = run(settings, samples)[0];
  settings.seed = kDefaultMonteCarloSeed + 1;
  const MonteCarloResult otherSeed = run(settings, samples)[0];
  EXPECT_NE(otherSeed.of(Thermometer::kEdTr).atPressure[0].mean,
            reference.of(Thermometer::kEdTr).atPressure[0].mean);
  const MonteCarloResult otherPosition =
      run(reproducibilitySettings(), samples, 1)[0];
  EXPECT_NE(otherPosition.of(Thermometer::kEdTr).atPressure[0].mean,
            reference.of(Thermometer::kEdTr).atPressure[0].mean);
}

TEST(MonteCarlo, RefusesSettingsItCannotRun) {
  MonteCarloSettings settings;
  settings.draws = 0;
  EXPECT_THROW(MonteCarlo{settings}, InOutError);
  settings.draws = 10;
  settings.evaluation.barometers = {nullptr};
  EXPECT_THROW(MonteCarlo{settings}, InOutError);
}

}  // namespace
