// Axis ranges and tick steps of the diagram.
#pragma once

#include "plot/pt_diagram.h"

namespace plot {

struct AxisScale {
  double min = 0;
  double max = 1;
  double step = 1;         // between labelled ticks: 1, 2 or 5 times 10^k
  int minorDivisions = 1;  // unlabelled ticks cut each step into this many
};

// The shortest range of whole steps that covers lo..hi with 4 to 10 steps.
AxisScale niceScale(double lo, double hi);

// Exactly the given range, with ticks at whole steps inside it.
AxisScale scaleWithin(ValueRange range);

struct PtAxes {
  AxisScale temperature;
  AxisScale pressure;
};

// Given ranges are kept as they are. Otherwise the axes hold what matters:
// the drawn solutions (isDrawn, pt_diagram_content.h) with their 2.5-97.5%
// ranges (or error ellipses), these reaching no farther beyond the
// solutions than a quarter of the solutions' span (at least 50 degC and
// 2 kbar), all
// widened by kAxisMargin of the span on each side; the pressure axis starts
// at 0 kbar. Lines, curves and
// calibration boxes do not widen the axes (they reach far beyond the data
// and are cut at the frame). Without solutions the thermometer lines
// between 0 and 15 kbar give the temperatures; with no data at all the axes
// span 500-900 degC and 0-15 kbar.
inline constexpr double kAxisMargin = 0.05;
PtAxes chooseAxes(const PtDiagram& diagram);

}  // namespace plot
