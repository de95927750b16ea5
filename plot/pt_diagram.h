// What a pressure-temperature diagram shows, as plain data: the drawing
// knows nothing of how the lines and points were computed. Pressures are in
// kbar, temperatures in degC.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plot {

struct PtPoint {
  double pressure = 0;     // [kbar]
  double temperature = 0;  // [degC]
};

struct ValueRange {
  double min = 0;
  double max = 0;
};

// One thermometer's temperature as a function of pressure, for one sample.
// A thermometer that was suppressed is simply left out.
struct ThermometerLine {
  std::string label;            // "ed-tr"; picks the line style
  std::vector<PtPoint> points;  // a polyline, in order of pressure
};

// The line T = intercept + slope P [degC, degC/kbar] from pMin to pMax kbar.
ThermometerLine straightThermometerLine(std::string label, double intercept,
                                        double slope, double pMin = 0,
                                        double pMax = 15);

// One barometer's pressure as a function of temperature, for one sample.
struct BarometerCurve {
  std::string label;            // "Schmidt 1992"; picks colour and marker
  std::vector<PtPoint> points;  // a polyline, in order of temperature
};

// The Monte Carlo spread of a solution over the draws that gave one: means,
// standard deviations and the correlation coefficient of pressure and
// temperature, their 2.5 and 97.5 percentiles when known, and the share of
// all draws that gave a solution.
struct PtSpread {
  double meanPressure = 0;                             // [kbar]
  double meanTemperature = 0;                          // [degC]
  double sdPressure = 0;                               // [kbar]
  double sdTemperature = 0;                            // [degC]
  double correlation = 0;                              // of P and T, -1 to 1
  std::optional<ValueRange> pressurePercentiles{};     // 2.5-97.5% [kbar]
  std::optional<ValueRange> temperaturePercentiles{};  // 2.5-97.5% [degC]
  double validShare = 1;                               // of all draws, 0 to 1
};

// Where a thermometer's line meets a barometer's curve.
struct SolvedPoint {
  std::string thermometer;  // label of the thermometer: marker fill
  std::string barometer;    // label of the barometer: colour and shape
  PtPoint point;
  // Drawn as an error ellipse, or as percentile bars where the draws are
  // skewed or truncated (pt_diagram_content.h).
  std::optional<PtSpread> spread;
  // Outside the pressures or temperatures the barometer was calibrated at:
  // drawn grey.
  bool outsideCalibration = false;
};

struct Sample {
  std::string name;
  // Its number in the key of the summary view: the position of its row in
  // the run's table, from 1; 0 numbers the samples in order.
  int number = 0;
  std::vector<ThermometerLine> thermometers;
  std::vector<BarometerCurve> barometers;
  std::vector<SolvedPoint> solutions;
  // Labels of the thermometers that do not apply to it: named in a caption.
  std::vector<std::string> suppressedThermometers;
};

// Which picture: each sample's thermometer lines and barometer curves
// crossing, with names beside its solutions (for a few samples); or the
// solutions alone, numbered, with a key of the names (for many).
enum class PtView { automatic, lines, summary };

// The conditions a barometer was calibrated at, drawn as a shaded box; a
// barometer calibrated at no particular temperature spans the whole
// temperature axis as a band.
struct Calibration {
  std::optional<ValueRange> temperature;  // [degC]
  ValueRange pressure;                    // [kbar]
};

struct Barometer {
  std::string label;
  std::optional<Calibration> calibration;
};

struct PtDiagram {
  std::string title;                // above the plot; none when empty
  PtView view = PtView::automatic;  // by the number of samples when automatic
  // Legend order, which also fixes each one's style from run to run.
  // Labels the samples use and these lists lack follow in order of first
  // appearance.
  std::vector<std::string> thermometers;
  std::vector<Barometer> barometers;
  std::vector<Sample> samples;
  // Axis ranges; chosen from the solutions when absent (see axis_scale.h).
  std::optional<ValueRange> temperatureAxis;  // [degC]
  std::optional<ValueRange> pressureAxis;     // [kbar]
  // Size of the error ellipses as a Mahalanobis distance: 2 draws the "2
  // sigma" ellipse, whose shadow on each axis is the mean +- 2 standard
  // deviations and which holds 86.5% of a bivariate normal; sqrt(5.991)
  // would draw the 95% region instead.
  double ellipseRadius = 2.0;
};

}  // namespace plot
