// Sizes, fonts and drawing of the marks the plot and its legend share. All
// lengths are in the painter's units, one point of the printed page.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <cstddef>

#include "plot/plot_styles.h"

class QPaintDevice;

namespace plot {

// Font sizes [pt].
inline constexpr double kTickFontSize = 8;
inline constexpr double kAxisTitleFontSize = 9.5;
inline constexpr double kLegendFontSize = 7.5;
inline constexpr double kSampleNameFontSize = 7;
inline constexpr double kTitleFontSize = 10;

// Line widths [pt]; the thinner ones when many samples crowd the plot.
struct LineWidths {
  double thermometer;
  double barometer;
  double ellipse;
  double marker;  // marker size, the width of its bounding square
};
LineWidths lineWidths(bool crowded);

// DejaVu Sans, or FreeSans where it is missing (both Debian packages), at
// `size` units whatever the device's resolution.
QFont plotFont(const QPaintDevice* device, double size, bool bold = false);

QPen thermometerPen(const ThermometerStyle& style, double width);
QPen barometerPen(const BarometerStyle& style, double width);

// A barometer's calibrated range: a faint box outlined in its colour and
// pattern (faint: several overlap, and the data go on top).
QPen calibrationPen(const BarometerStyle& style);
QColor calibrationFill(const BarometerStyle& style);

// A solution outside its barometer's calibration, whatever the barometer:
// grey, so that it does not read like a sound one.
inline const QColor kOutsideCalibrationColour(0xa6, 0xa6, 0xa6);

// A solution's marker centred on `centre`, `size` wide.
void drawMarker(QPainter& painter, const QPointF& centre, double size,
                MarkerShape shape, MarkerFill fill, const QColor& colour);

}  // namespace plot
