// Where the Al-in-hornblende barometer meets each thermometer's line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "base/oxides.h"
#include "base/sample_record.h"
#include "science/barometers.h"
#include "science/evaluation.h"
#include "science/formula.h"
#include "science/pressure_temperature.h"
#include "science/thermometers.h"
#include "tests/support/catalina_sheet.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;

struct Evaluated {
  CationSet cations;
  ThermometerResult result;
};

// Where Anderson & Smith (1995) meets the thermometer.
PressureTemperature solveAndersonSmith(Thermometer thermometer,
                                       const CationSet& cations,
                                       const ThermometerResult& result) {
  return solvePressureTemperature(*findBarometer("AS95"), thermometer, cations,
                                  result);
}

Evaluated evaluate(const std::array<double, 11>& wt, double xab) {
  OxideTable table;
  initOxideTable(table);
  SampleRecord sample;
  for (int i = 0; i < 11; ++i) sample.wt[i + 1] = wt[i];
  sample.xab = xab;
  Evaluated e;
  Evaluation evaluation;
  evaluateSample(table, sample, EvaluationSettings{}, evaluation);
  e.cations = evaluation.formula.cations;
  e.result = evaluation.thermometers;
  return e;
}

// The sheet of Anderson et al. (2008) iterates ed-ri with Anderson & Smith
// (1995) for each Catalina analysis. Its conventions put its ed-ri line
// 0.155 degC below this program's: 0.15 from T [degC] = T [K] - 273.15
// (this program subtracts 273), 0.005 from R = 0.0083144 and Na2O at
// 61.982 g/mol. Where the two lines meet the barometer, the shift becomes
// 0.135-0.155 degC (the barometer's slope takes up to 15 % of it): 0.15 +-
// 0.03 degC. In P it is that shift times the barometer's dP/dT, at most
// 0.042 kbar/degC (sc86-15 f1, 898 degC, Al 2.29): 0.007 kbar.
// For sc86-15 b1 the sheet's ferric-iron factor is 1.00008 times this
// recalculation's (its Schmidt pressure shows Al 2e-4 higher), which lowers
// XNa(M4) by 6e-4 and the sheet's ed-ri by a further 0.6 degC (0.76 and
// 0.72 at its 2 and 8 kbar, against 0.155 for the other rows): 0.55 degC
// and 0.025 kbar for that row.
TEST(SolvePressureTemperature,
     IteratesEdRiWithAndersonSmithAsThePublishedSheet) {
  for (const auto& row : testing_support::kCatalinaSheet) {
    SCOPED_TRACE(row.name);
    const bool b1 = std::string_view(row.name) == "sc86-15 b1 (rim)";
    const auto e = testing_support::evaluateAnalysis(row.wt, row.xab);
    const PressureTemperature s =
        solveAndersonSmith(Thermometer::kEdRi, e.cations, e.result);
    ASSERT_TRUE(s.found);
    EXPECT_NEAR(s.temperature, row.iteratedEdRi + 0.15, b1 ? 0.55 : 0.03);
    EXPECT_NEAR(s.pressure, row.iteratedPressure, b1 ? 0.025 : 0.007);
  }
}

TEST(SolvePressureTemperature, SatisfiesBothEquations) {
  // A granitoid hornblende (Catalina sc86-17 i1) with its plagioclase.
  const Evaluated e = evaluate(
      {46.97, 1.29, 7.14, 0, 0, 14.76, 0.693, 13.54, 11.88, 1.53, 0.9}, 0.715);
  for (const bool edTr : {true, false}) {
    SCOPED_TRACE(edTr ? "ed-tr" : "ed-ri");
    const PressureTemperature s =
        edTr ? solveAndersonSmith(Thermometer::kEdTr, e.cations, e.result)
             : solveAndersonSmith(Thermometer::kEdRi, e.cations, e.result);
    ASSERT_TRUE(s.found);
    const double onLine = edTr ? temperatureEdTr(e.result, s.pressure)
                               : temperatureEdRi(e.result, s.pressure);
    EXPECT_NEAR(s.temperature, onLine, 1e-9);
    EXPECT_NEAR(s.pressure,
                andersonSmithPressure(e.cations.cat[kAl], s.temperature), 1e-9);
    EXPECT_EQ(s.outsideTemperatureRange,
              s.temperature < 675 || s.temperature > 760);
    EXPECT_EQ(s.outsidePressureRange, s.pressure < 2 || s.pressure > 13);
    EXPECT_FALSE(s.suppressed);
  }
}

TEST(SolvePressureTemperature, NoSolutionForNotANumber) {
  const Evaluated e = evaluate({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.65);
  EXPECT_FALSE(
      solveAndersonSmith(Thermometer::kEdTr, e.cations, e.result).found);
  EXPECT_FALSE(
      solveAndersonSmith(Thermometer::kEdRi, e.cations, e.result).found);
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
  const PressureTemperature s =
      solveAndersonSmith(Thermometer::kEdRi, cations, result);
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
  EXPECT_TRUE(
      solveAndersonSmith(Thermometer::kEdTr, e.cations, e.result).suppressed);
  EXPECT_TRUE(
      solveAndersonSmith(Thermometer::kEdRi, e.cations, e.result).suppressed);
}

const Barometer& barometer(std::string_view code) {
  const Barometer* found = findBarometer(code);
  if (found == nullptr) {
    ADD_FAILURE() << "no barometer " << code;
    return barometers().front();
  }
  return *found;
}

// Every barometer with both thermometers for a granitoid hornblende
// (Catalina sc86-17 i1): the solution lies on the thermometer's line and on
// the barometer's curve, and the flags use the barometer's own ranges.
TEST(SolvePressureTemperature, AnyBarometerWithEitherThermometer) {
  const Evaluated e = evaluate(
      {46.97, 1.29, 7.14, 0, 0, 14.76, 0.693, 13.54, 11.88, 1.53, 0.9}, 0.715);
  const double al = e.cations.cat[kAl];
  for (const Barometer& b : barometers()) {
    for (const Thermometer t : {Thermometer::kEdTr, Thermometer::kEdRi}) {
      SCOPED_TRACE(std::string(b.code) +
                   (t == Thermometer::kEdTr ? " ed-tr" : " ed-ri"));
      const PressureTemperature s =
          solvePressureTemperature(b, t, e.cations, e.result);
      ASSERT_TRUE(s.found);
      EXPECT_FALSE(s.suppressed);
      const double onLine = t == Thermometer::kEdTr
                                ? temperatureEdTr(e.result, s.pressure)
                                : temperatureEdRi(e.result, s.pressure);
      if (b.dependsOnTemperature) {
        EXPECT_NEAR(s.temperature, onLine, 1e-9);
        EXPECT_NEAR(s.pressure, barometerPressure(b, al, s.temperature), 1e-9);
      } else {
        // P straight from the barometer, T the thermometer's there.
        EXPECT_EQ(s.pressure, barometerPressure(b, al, 0));
        EXPECT_EQ(s.temperature, onLine);
      }
      EXPECT_EQ(s.outsidePressureRange,
                s.pressure < b.pressureMin || s.pressure > b.pressureMax);
      EXPECT_EQ(s.outsideTemperatureRange,
                b.hasTemperatureRange && (s.temperature < b.temperatureMin ||
                                          s.temperature > b.temperatureMax));
    }
  }
}

// Ranges by hand for sc86-17 i1 (Al 1.2256; ed-tr about 770-785 degC and
// ed-ri about 735 degC near 2-3 kbar): Johnson & Rutherford give 1.72 kbar,
// below their 2-8 kbar, and both temperatures lie outside their
// 740-780 degC; Schmidt's 2.82 kbar lies inside 2.5-13 kbar but both
// temperatures above 700 degC; the empirical Hammarstrom & Zen (2.25 kbar)
// has no temperature range to leave.
TEST(SolvePressureTemperature, FlagsFollowEachBarometersRanges) {
  const Evaluated e = evaluate(
      {46.97, 1.29, 7.14, 0, 0, 14.76, 0.693, 13.54, 11.88, 1.53, 0.9}, 0.715);
  struct Expected {
    std::string_view code;
    Thermometer thermometer;
    bool outsidePressure;
    bool outsideTemperature;
  };
  const Expected cases[] = {
      {"JR89", Thermometer::kEdTr, true, true},
      {"JR89", Thermometer::kEdRi, true, true},
      {"S92", Thermometer::kEdTr, false, true},
      {"S92", Thermometer::kEdRi, false, true},
      {"HZ86", Thermometer::kEdTr, false, false},
      {"HZ86", Thermometer::kEdRi, false, false},
      {"AS95", Thermometer::kEdRi, false, false},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.code);
    const PressureTemperature s = solvePressureTemperature(
        barometer(c.code), c.thermometer, e.cations, e.result);
    EXPECT_EQ(s.outsidePressureRange, c.outsidePressure);
    EXPECT_EQ(s.outsideTemperatureRange, c.outsideTemperature);
  }
}

// A suppressed thermometer's temperature says nothing about where the
// sample lies against a barometer's calibration: no range flags from it
// (X(ab) 0.05 puts ed-tr far outside every calibrated temperature).
TEST(SolvePressureTemperature, EveryBarometerKeepsFlagsAndFindsNoNumber) {
  const Evaluated suppressed =
      evaluate({45.0, 1.5, 9.0, 0, 0, 14.0, 0.3, 13.0, 11.5, 1.5, 0.8}, 0.05);
  const Evaluated empty = evaluate({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.65);
  ASSERT_TRUE(suppressed.result.suppressEdTr);
  for (const Barometer& b : barometers()) {
    for (const Thermometer t : {Thermometer::kEdTr, Thermometer::kEdRi}) {
      SCOPED_TRACE(b.code);
      const PressureTemperature s =
          solvePressureTemperature(b, t, suppressed.cations, suppressed.result);
      EXPECT_TRUE(s.suppressed);
      EXPECT_FALSE(s.outsidePressureRange);
      EXPECT_FALSE(s.outsideTemperatureRange);
      EXPECT_FALSE(
          solvePressureTemperature(b, t, empty.cations, empty.result).found);
    }
  }
}

}  // namespace
