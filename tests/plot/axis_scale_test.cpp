// Axis ranges: whole steps of 1, 2 or 5 times a power of ten, the shortest
// range that holds the data, and which data decide it.
#include "plot/axis_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

namespace plot {
namespace {

struct NiceCase {
  double lo, hi;
  double min, max, step;
};

class NiceScaleTable : public ::testing::TestWithParam<NiceCase> {};

TEST_P(NiceScaleTable, CoversTheDataWithRoundSteps) {
  const NiceCase& c = GetParam();
  const AxisScale scale = niceScale(c.lo, c.hi);
  EXPECT_DOUBLE_EQ(scale.min, c.min);
  EXPECT_DOUBLE_EQ(scale.max, c.max);
  EXPECT_DOUBLE_EQ(scale.step, c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceScaleTable,
    ::testing::Values(
        // The usual pressure axis: steps of 5 would give only 3.
        NiceCase{0, 15, 0, 16, 2},
        // Temperatures of a run: steps of 50 would waste 70 degC.
        NiceCase{641.3, 818.9, 640, 820, 20},
        // Equal ranges for steps 1 and 2: the fewer ticks.
        NiceCase{-1.2, 7.5, -2, 8, 2}, NiceCase{0.12, 0.93, 0.1, 1.0, 0.1},
        // Swapped ends are the same range.
        NiceCase{15, 0, 0, 16, 2},
        // One value still gets an axis around it.
        NiceCase{700, 700, 685, 715, 5}));

TEST(NiceScale, AnyRangeGetsFourToTenWholeSteps) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> centre(-50, 1200);
  std::uniform_real_distribution<double> exponent(-2, 3.5);
  for (int i = 0; i < 2000; ++i) {
    const double lo = centre(random);
    const double hi = lo + std::pow(10.0, exponent(random));
    const AxisScale s = niceScale(lo, hi);
    SCOPED_TRACE(testing::Message() << lo << " .. " << hi);
    EXPECT_LE(s.min, lo);
    EXPECT_GE(s.max, hi);
    const double steps = (s.max - s.min) / s.step;
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    EXPECT_GE(std::round(steps), 4);
    EXPECT_LE(std::round(steps), 10);
    const double mantissa =
        s.step / std::pow(10.0, std::floor(std::log10(s.step) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 ||
                std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << "step " << s.step;
    EXPECT_NEAR(s.min / s.step, std::round(s.min / s.step), 1e-6);
  }
}

TEST(ScaleWithin, KeepsTheGivenRangeAndPutsTicksInside) {
  const AxisScale s = scaleWithin({600, 800});
  EXPECT_EQ(s.min, 600);
  EXPECT_EQ(s.max, 800);
  EXPECT_EQ(s.step, 50);
  const AxisScale odd = scaleWithin({0, 13.5});
  EXPECT_EQ(odd.min, 0);
  EXPECT_EQ(odd.max, 13.5);
  EXPECT_EQ(odd.step, 2);
}

PtDiagram withLine(double t0, double t1) {
  PtDiagram d;
  Sample s;
  s.thermometers = {{"ed-tr", {{0, t0}, {15, t1}}}};
  d.samples = {s};
  return d;
}

SolvedPoint solvedAt(double pressure, double temperature) {
  return {"ed-tr", "Schmidt 1992", {pressure, temperature}, std::nullopt};
}

TEST(ChooseAxes, EmptyDiagramGetsTheDefaultAxes) {
  const PtAxes axes = chooseAxes(PtDiagram{});
  EXPECT_EQ(axes.temperature.min, 500);
  EXPECT_EQ(axes.temperature.max, 900);
  EXPECT_EQ(axes.pressure.min, 0);
  EXPECT_EQ(axes.pressure.max, 16);
}

// Solutions at 3 and 5 kbar, 700 and 760 degC; 5% of their spans each side
// is 697-763 degC and up to 5.1 kbar, in whole steps 690-770 and 0-6. The
// lines, curves and calibration boxes around them reach far wider and must
// not widen the axes.
TEST(ChooseAxes, SolutionsWithAMarginSetTheAxesAndNothingElse) {
  PtDiagram d = withLine(650, 900);
  d.samples[0].barometers = {{"Schmidt 1992", {{-12, 300}, {25, 1300}}}};
  d.samples[0].solutions = {solvedAt(3, 700), solvedAt(5, 760)};
  d.barometers = {
      {"Johnson & Rutherford 1989", Calibration{{{600, 880}}, {2, 8}}},
      {"Hollister et al. 1987", Calibration{std::nullopt, {4, 22}}}};
  const PtAxes axes = chooseAxes(d);
  EXPECT_EQ(axes.temperature.min, 690);
  EXPECT_EQ(axes.temperature.max, 770);
  EXPECT_EQ(axes.pressure.min, 0);
  EXPECT_EQ(axes.pressure.max, 6);
}

// A solution below 0 kbar is not drawn: it moves neither axis.
TEST(ChooseAxes, SolutionsBelowZeroAreLeftOutAndPressureStartsAtZero) {
  PtDiagram d;
  Sample s;
  s.solutions = {solvedAt(5.5, 720), solvedAt(7.2, 760), solvedAt(-2.7, 905)};
  d.samples = {s};
  const PtAxes axes = chooseAxes(d);
  EXPECT_EQ(axes.pressure.min, 0);
  EXPECT_LT(axes.temperature.max, 800);
}

TEST(ChooseAxes, PercentileRangesFitOnTheAxes) {
  PtDiagram d;
  Sample s;
  SolvedPoint p = solvedAt(5, 720);
  PtSpread spread{5, 720, 1, 20, 0.3};
  spread.pressurePercentiles = ValueRange{3.5, 10.5};
  spread.temperaturePercentiles = ValueRange{675, 832};
  p.spread = spread;
  s.solutions = {p, solvedAt(9, 790)};
  d.samples = {s};
  const PtAxes axes = chooseAxes(d);
  EXPECT_LE(axes.temperature.min, 675);
  EXPECT_GE(axes.temperature.max, 832);
  EXPECT_GE(axes.pressure.max, 10.5);
}

// A long tail of draws reaches no farther beyond the solutions than a
// quarter of their span, at least 50 degC and 2 kbar: 700-760 degC and
// 3-5 kbar give at most 810 degC and 7 kbar before the margin, not
// 1950 degC and 30 kbar.
TEST(ChooseAxes, ALongTailDoesNotSqueezeTheSolutions) {
  PtDiagram d;
  Sample s;
  SolvedPoint tailed = solvedAt(3, 700);
  PtSpread spread{3, 700, 1, 20, 0.3};
  spread.pressurePercentiles = ValueRange{0.5, 30};
  spread.temperaturePercentiles = ValueRange{680, 1950};
  tailed.spread = spread;
  s.solutions = {tailed, solvedAt(5, 760)};
  d.samples = {s};
  const PtAxes axes = chooseAxes(d);
  EXPECT_LE(axes.temperature.max, 850);
  EXPECT_GE(axes.temperature.max, 820);
  EXPECT_LE(axes.pressure.max, 8);
  EXPECT_GE(axes.pressure.max, 7);
}

TEST(ChooseAxes, ErrorEllipsesFitOnTheAxesWithoutPercentiles) {
  PtDiagram d = withLine(702, 745);
  d.samples[0].solutions = {
      {"ed-tr", "Schmidt 1992", {9, 720}, PtSpread{9, 720, 0.9, 20, 0.5}}};
  d.ellipseRadius = 2;
  const PtAxes axes = chooseAxes(d);
  EXPECT_LE(axes.temperature.min, 720 - 2 * 20);
  EXPECT_GE(axes.temperature.max, 720 + 2 * 20);
  EXPECT_GE(axes.pressure.max, 9 + 2 * 0.9);
}

TEST(ChooseAxes, ThermometerLinesAloneSetTheTemperatures) {
  const PtAxes axes = chooseAxes(withLine(702, 745));
  EXPECT_LE(axes.temperature.min, 702);
  EXPECT_GE(axes.temperature.max, 745);
  EXPECT_GE(axes.temperature.min, 690);
  EXPECT_EQ(axes.pressure.min, 0);
  EXPECT_EQ(axes.pressure.max, 16);
}

TEST(ChooseAxes, GivenRangesAreKept) {
  PtDiagram d = withLine(702, 745);
  d.temperatureAxis = ValueRange{550, 950};
  d.pressureAxis = ValueRange{0, 12};
  const PtAxes axes = chooseAxes(d);
  EXPECT_EQ(axes.temperature.min, 550);
  EXPECT_EQ(axes.temperature.max, 950);
  EXPECT_EQ(axes.pressure.min, 0);
  EXPECT_EQ(axes.pressure.max, 12);
}

TEST(ChooseAxes, ValuesThatAreNotNumbersAreLeftOut) {
  PtDiagram d;
  Sample s;
  s.solutions = {solvedAt(3, 700), solvedAt(5, 760), solvedAt(NAN, INFINITY)};
  d.samples = {s};
  const PtAxes axes = chooseAxes(d);
  EXPECT_EQ(axes.temperature.min, 690);
  EXPECT_EQ(axes.temperature.max, 770);
}

}  // namespace
}  // namespace plot
