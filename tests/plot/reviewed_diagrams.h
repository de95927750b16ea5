// Two diagrams like those of granitoid hornblende runs, one for each view,
// built from fixed numbers: the lines view of three samples, the summary
// view of thirty. Each holds what the drawing must show: a solution below
// 0 kbar, one outside its barometer's calibration, a truncated Monte Carlo
// distribution with its share of valid draws, a suppressed thermometer.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "plot/pt_diagram.h"

namespace plot_test {

inline const char* const kSchmidt = "Schmidt 1992";
inline const char* const kAndersonSmith = "Anderson & Smith 1995";

// Anderson & Smith (1995) for total Al `al` at T [degC].
inline double andersonSmith(double al, double t) {
  return 4.76 * al - 3.01 -
         (t - 675) / 85 * (0.530 * al + 0.005294 * (t - 675));
}

// Where T = a + b P meets Anderson & Smith, by bisection in T.
inline plot::PtPoint meetAndersonSmith(double al, double a, double b) {
  double lo = 400, hi = 1100;
  for (int i = 0; i < 80; ++i) {
    const double t = (lo + hi) / 2;
    // On the line P = (t - a) / b; above the curve when larger.
    ((t - a) / b > andersonSmith(al, t) ? hi : lo) = t;
  }
  const double t = (lo + hi) / 2;
  return {(t - a) / b, t};
}

struct ReviewedSample {
  std::string name;
  double al;            // total Al per 23 oxygens
  double edTrA, edTrB;  // ed-tr line [degC, degC/kbar]
  double edRiA, edRiB;  // ed-ri line
  bool edRiSuppressed;
};

inline plot::PtSpread spreadAt(const plot::PtPoint& at, double sdP, double sdT,
                               double rho, double validShare, double skew) {
  plot::PtSpread s{at.pressure, at.temperature, sdP, sdT, rho};
  // A skewed distribution: its upper tail `skew` times the lower one.
  s.pressurePercentiles = plot::ValueRange{at.pressure - 1.96 * sdP,
                                           at.pressure + 1.96 * sdP * skew};
  s.temperaturePercentiles = plot::ValueRange{at.temperature - 1.96 * sdT,
                                              at.temperature + 1.96 * sdT};
  s.validShare = validShare;
  return s;
}

inline plot::Sample reviewedSample(const ReviewedSample& r, int number) {
  using namespace plot;
  Sample s;
  s.name = r.name;
  s.number = number;
  struct Line {
    const char* label;
    double a, b, sdT;
  };
  std::vector<Line> lines = {{"ed-tr", r.edTrA, r.edTrB, 22}};
  if (r.edRiSuppressed) {
    s.suppressedThermometers = {"ed-ri"};
  } else {
    lines.push_back({"ed-ri", r.edRiA, r.edRiB, 30});
  }
  const double schmidtP = -3.01 + 4.76 * r.al;
  BarometerCurve schmidt{kSchmidt, {{schmidtP, 400}, {schmidtP, 1200}}};
  BarometerCurve andersonSmithCurve{kAndersonSmith, {}};
  for (double t = 400; t <= 1200; t += 10) {
    andersonSmithCurve.points.push_back({andersonSmith(r.al, t), t});
  }
  s.barometers = {schmidt, andersonSmithCurve};
  for (const Line& line : lines) {
    s.thermometers.push_back(
        straightThermometerLine(line.label, line.a, line.b));
    const PtPoint atSchmidt{schmidtP, line.a + line.b * schmidtP};
    SolvedPoint p{line.label, kSchmidt, atSchmidt,
                  spreadAt(atSchmidt, 0.6, line.sdT, 0.1, 1, 1)};
    p.outsideCalibration =
        atSchmidt.pressure < 2.5 || atSchmidt.pressure > 13 ||
        atSchmidt.temperature < 655 || atSchmidt.temperature > 700;
    s.solutions.push_back(p);
    const PtPoint atAs = meetAndersonSmith(r.al, line.a, line.b);
    // Near the barometer's turning point fewer draws find a solution.
    const double valid = atAs.pressure < 2 ? 0.62 : 0.97;
    SolvedPoint q{line.label, kAndersonSmith, atAs,
                  spreadAt(atAs, 0.8, line.sdT * 1.4, -0.5, valid,
                           atAs.pressure < 2 ? 2.5 : 1)};
    q.outsideCalibration = atAs.pressure < 2 || atAs.pressure > 13 ||
                           atAs.temperature < 675 || atAs.temperature > 760;
    s.solutions.push_back(q);
  }
  return s;
}

inline plot::PtDiagram reviewedFrame() {
  using namespace plot;
  PtDiagram d;
  d.thermometers = {"ed-tr", "ed-ri"};
  d.barometers = {{kSchmidt, Calibration{ValueRange{655, 700}, {2.5, 13}}},
                  {kAndersonSmith, Calibration{ValueRange{675, 760}, {2, 13}}}};
  return d;
}

// Three rims: the first solves Anderson & Smith with ed-tr below 0 kbar,
// the second has no ed-ri.
inline plot::PtDiagram reviewedFewSamples() {
  plot::PtDiagram d = reviewedFrame();
  const ReviewedSample samples[] = {
      {"sc86-15 b1 (rim)", 0.95, 800, 2.0, 745, 6.0, false},
      {"sc86-16 f1 (rim)", 1.62, 770, 2.4, 0, 0, true},
      {"sc86-17 i1 (rim)", 1.23, 768, 2.3, 722, 5.5, false},
  };
  int number = 0;
  for (const ReviewedSample& r : samples) {
    d.samples.push_back(reviewedSample(r, ++number));
  }
  return d;
}

// Thirty analyses spread as a pluton's hornblendes are: Al 1.1-2.2,
// ed-tr 700-800 degC; every seventh without ed-ri.
inline plot::PtDiagram reviewedManySamples() {
  plot::PtDiagram d = reviewedFrame();
  for (int i = 0; i < 30; ++i) {
    const double u = std::fmod(i * 0.618034, 1.0);
    const double v = std::fmod(i * 0.414214 + 0.3, 1.0);
    ReviewedSample r{
        "pluton " + std::to_string(i + 1) + (i % 2 == 0 ? " rim" : " core"),
        1.1 + 1.1 * u,
        700 + 100 * v,
        2.2,
        690 + 80 * v,
        5.8,
        i % 7 == 6};
    d.samples.push_back(reviewedSample(r, i + 1));
  }
  return d;
}

}  // namespace plot_test
