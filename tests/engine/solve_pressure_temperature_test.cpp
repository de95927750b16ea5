// Where the Al-in-hornblende barometer meets each thermometer's line.
#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

using namespace thermometry;

struct Evaluated {
  CationSet cations;
  ThermometerResult result;
};

Evaluated evaluate(const std::array<double, 11>& wt, double xab) {
  OxideTable table;
  initOxideTable(table);
  SampleRecord sample;
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  sample.xab = xab;
  Evaluated e;
  evaluateSample(table, sample, e.cations, e.result);
  return e;
}

TEST(AndersonSmithPressure, TheCalibrationItself) {
  // At 675 degC the temperature term vanishes: P = 4.76 Al - 3.01.
  EXPECT_NEAR(andersonSmithPressure(2.0, 675), 4.76 * 2 - 3.01, 1e-12);
  // At 760 degC: P = 4.76 Al - 3.01 - (0.530 Al + 0.005294 x 85).
  EXPECT_NEAR(andersonSmithPressure(2.0, 760),
              4.76 * 2 - 3.01 - (0.530 * 2 + 0.005294 * 85), 1e-12);
}

TEST(SolvePressureTemperature, SatisfiesBothEquations) {
  // A granitoid hornblende (Catalina sc86-17 i1) with its plagioclase.
  const Evaluated e = evaluate(
      {46.97, 1.29, 7.14, 0, 0, 14.76, 0.693, 13.54, 11.88, 1.53, 0.9}, 0.715);
  for (const bool edTr : {true, false}) {
    SCOPED_TRACE(edTr ? "ed-tr" : "ed-ri");
    const PressureTemperature s =
        edTr ? solveEdTrPressureTemperature(e.cations, e.result)
             : solveEdRiPressureTemperature(e.cations, e.result);
    ASSERT_TRUE(s.found);
    const double onLine = edTr ? temperatureEdTr(e.result, s.pressure)
                               : temperatureEdRi(e.result, s.pressure);
    EXPECT_NEAR(s.temperature, onLine, 1e-9);
    EXPECT_NEAR(s.pressure,
                andersonSmithPressure(e.cations.cat[kAl], s.temperature), 1e-9);
    EXPECT_EQ(s.outsideTemperatureRange,
              s.temperature < 675 || s.temperature > 760);
    EXPECT_EQ(s.outsidePressureRange, s.pressure < 0 || s.pressure > 15);
    EXPECT_FALSE(s.suppressed);
  }
}

TEST(SolvePressureTemperature, NoSolutionForNotANumber) {
  const Evaluated e = evaluate({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.65);
  EXPECT_FALSE(solveEdTrPressureTemperature(e.cations, e.result).found);
  EXPECT_FALSE(solveEdRiPressureTemperature(e.cations, e.result).found);
}

TEST(SolvePressureTemperature, AThermometerIndependentOfPressure) {
  // With no Al on M2 the ed-ri temperature does not depend on pressure:
  // the solution is the barometer's pressure at that temperature.
  ThermometerResult result;
  result.sites.xAlM2 = 0;  // ed-ri slope 0: T = intercept, any pressure
  result.rlnkEdRi = 0.0721 - 78.44 / 3000.0;  // intercept near 2727 degC
  result.yplEdRi = 0;
  CationSet cations;
  cations.cat[kAl] = 2.0;
  const PressureTemperature s = solveEdRiPressureTemperature(cations, result);
  ASSERT_TRUE(s.found);
  EXPECT_NEAR(s.pressure, andersonSmithPressure(2.0, s.temperature), 1e-9);
  EXPECT_NEAR(s.temperature, temperatureEdRi(result, 0), 1e-9);
  EXPECT_TRUE(s.outsideTemperatureRange);
  EXPECT_TRUE(s.outsidePressureRange);
}

TEST(SolvePressureTemperature, KeepsTheSuppressionFlag) {
  const Evaluated e =
      evaluate({45.0, 1.5, 9.0, 0, 0, 14.0, 0.3, 13.0, 11.5, 1.5, 0.8}, 0.05);
  ASSERT_TRUE(e.result.suppressEdTr);
  EXPECT_TRUE(solveEdTrPressureTemperature(e.cations, e.result).suppressed);
  EXPECT_TRUE(solveEdRiPressureTemperature(e.cations, e.result).suppressed);
}

}  // namespace
