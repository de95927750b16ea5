#include "plot/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plot/pt_diagram_content.h"

namespace plot {

namespace {

constexpr ValueRange kDefaultTemperature{500, 900};  // [degC]
constexpr ValueRange kDefaultPressure{0, 15};        // [kbar]
constexpr int kFewestSteps = 4, kMostSteps = 10;

// The smallest and largest finite value seen.
class Extent {
 public:
  void add(double value) {
    if (!std::isfinite(value)) return;
    min_ = std::min(min_, value);
    max_ = std::max(max_, value);
  }
  void add(ValueRange range) {
    add(range.min);
    add(range.max);
  }
  bool empty() const { return min_ > max_; }
  ValueRange range() const { return {min_, max_}; }

 private:
  double min_ = std::numeric_limits<double>::infinity();
  double max_ = -std::numeric_limits<double>::infinity();
};

int minorDivisionsFor(double mantissa) { return mantissa == 2 ? 2 : 5; }

// How far beyond the solutions their spreads may take an axis: this share
// of the solutions' span, and at least kLeastSpreadReach [degC, kbar].
constexpr double kSpreadReach = 0.25;
constexpr ValueRange kLeastSpreadReach{50, 2};

// The solutions' extent widened by their spreads, but by no more than a
// quarter of their own span (or `least`) each side: one long tail of draws
// must not squeeze all the solutions into a corner. It is cut at the
// frame; its ends are in the table.
Extent withSpreads(const Extent& solutions, const Extent& spreads,
                   double least) {
  if (spreads.empty()) return solutions;
  const ValueRange s = solutions.range();
  const double reach = std::max(kSpreadReach * (s.max - s.min), least);
  Extent widened = solutions;
  widened.add(std::max(spreads.range().min, s.min - reach));
  widened.add(std::min(spreads.range().max, s.max + reach));
  return widened;
}

ValueRange withMargin(ValueRange range) {
  const double margin = kAxisMargin * (range.max - range.min);
  return {range.min - margin, range.max + margin};
}

}  // namespace

AxisScale niceScale(double lo, double hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return niceScale(0, 1);
  if (lo > hi) std::swap(lo, hi);
  if (hi - lo < 1e-9 * std::max(1.0, std::fabs(lo))) {
    const double widen = std::max(1.0, std::fabs(lo) * 0.02);
    lo -= widen;
    hi += widen;
  }
  const double span = hi - lo;
  AxisScale best;
  double bestSpan = std::numeric_limits<double>::infinity();
  const int firstExponent =
      static_cast<int>(std::floor(std::log10(span / kMostSteps)));
  for (int exponent = firstExponent; exponent <= firstExponent + 3;
       ++exponent) {
    for (double mantissa : {1.0, 2.0, 5.0}) {
      const double step = mantissa * std::pow(10.0, exponent);
      // A small tolerance, so that 15.000000001 does not need a new step.
      const double first = std::floor(lo / step + 1e-9);
      const double last = std::ceil(hi / step - 1e-9);
      const double steps = last - first;
      if (steps < kFewestSteps || steps > kMostSteps) continue;
      // Shortest range first; among equals, the fewer ticks.
      const double covered = steps * step;
      if (covered < bestSpan * (1 - 1e-12) ||
          (covered <= bestSpan * (1 + 1e-12) && step > best.step)) {
        bestSpan = covered;
        best = {first * step, last * step, step, minorDivisionsFor(mantissa)};
      }
    }
  }
  if (!std::isfinite(bestSpan)) return {lo, hi, span / kFewestSteps, 1};
  return best;
}

AxisScale scaleWithin(ValueRange range) {
  if (!std::isfinite(range.min) || !std::isfinite(range.max) ||
      range.min == range.max) {
    return niceScale(range.min, range.max);
  }
  if (range.min > range.max) std::swap(range.min, range.max);
  AxisScale scale = niceScale(range.min, range.max);
  scale.min = range.min;
  scale.max = range.max;
  return scale;
}

PtAxes chooseAxes(const PtDiagram& diagram) {
  Extent temperature, pressure, lineTemperature, spreadT, spreadP;
  for (const Sample& sample : diagram.samples) {
    for (const SolvedPoint& solution : sample.solutions) {
      if (!isDrawn(solution)) continue;
      temperature.add(solution.point.temperature);
      pressure.add(solution.point.pressure);
      if (solution.spread) {
        const SpreadExtent extent =
            spreadExtent(*solution.spread, diagram.ellipseRadius);
        spreadT.add(extent.temperature);
        spreadP.add(extent.pressure);
      }
    }
    for (const ThermometerLine& line : sample.thermometers) {
      for (const PtPoint& p : line.points) {
        if (p.pressure >= kDefaultPressure.min &&
            p.pressure <= kDefaultPressure.max) {
          lineTemperature.add(p.temperature);
        }
      }
    }
  }
  if (!temperature.empty()) {
    temperature = withSpreads(temperature, spreadT, kLeastSpreadReach.min);
    pressure = withSpreads(pressure, spreadP, kLeastSpreadReach.max);
  }
  if (temperature.empty()) temperature = lineTemperature;
  ValueRange t = temperature.empty() ? kDefaultTemperature
                                     : withMargin(temperature.range());
  ValueRange p =
      pressure.empty() ? kDefaultPressure : withMargin(pressure.range());
  // Pressures below 0 kbar are not drawn: the axis starts at 0.
  p.min = 0;
  if (!(p.max > p.min)) p.max = kDefaultPressure.max;

  PtAxes axes;
  axes.temperature = diagram.temperatureAxis
                         ? scaleWithin(*diagram.temperatureAxis)
                         : niceScale(t.min, t.max);
  axes.pressure = diagram.pressureAxis ? scaleWithin(*diagram.pressureAxis)
                                       : niceScale(p.min, p.max);
  return axes;
}

}  // namespace plot
