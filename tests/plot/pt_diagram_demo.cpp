// Draws example diagrams into the folder given as the argument (CTest:
// build/<preset>/plot-demo), to look at: three samples with all six
// barometers, and fourteen samples with three. The numbers are made up to
// look like a run of granitoid hornblendes; they test nothing but the
// drawing.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "plot/plot_error.h"
#include "plot/write_pt_diagram.h"

namespace {

using namespace plot;

const char* const kBarometers[] = {
    "Hammarstrom & Zen 1986",    "Hollister et al. 1987",
    "Johnson & Rutherford 1989", "Schmidt 1992",
    "Anderson & Smith 1995",     "Mutch et al. 2016"};

// Calibration ranges as published, for the look of the boxes.
std::vector<Barometer> barometers() {
  return {{kBarometers[0], Calibration{std::nullopt, {1, 8}}},
          {kBarometers[1], Calibration{std::nullopt, {4, 6}}},
          {kBarometers[2], Calibration{ValueRange{740, 780}, {2, 8}}},
          {kBarometers[3], Calibration{ValueRange{655, 700}, {2.5, 13}}},
          {kBarometers[4], Calibration{ValueRange{675, 760}, {0, 15}}},
          {kBarometers[5], Calibration{ValueRange{650, 800}, {0.8, 10}}}};
}

struct ExampleSample {
  const char* name;
  double edTrIntercept, edTrSlope;  // [degC, degC/kbar]
  double edRiIntercept, edRiSlope;
  double flatPressures[4];     // the first four barometers [kbar]
  double fallingPressures[7];  // the fifth at 600, 650, ..., 900 degC
  double mutchPressure;        // the sixth
};

const ExampleSample kSamples[] = {
    {"amph 3 core",
     738,
     2.1,
     706,
     5.8,
     {4.229, 4.377, 3.393, 4.701},
     {5.108, 4.915, 4.41, 3.593, 2.465, 1.026, -0.725},
     3.647},
    {"amph 3 rim",
     752,
     1.8,
     731,
     5.1,
     {5.033, 5.279, 4.069, 5.463},
     {5.945, 5.701, 5.146, 4.28, 3.102, 1.613, -0.187},
     4.242},
    {"amph 11",
     776,
     2.6,
     748,
     6.4,
     {6.391, 6.802, 5.212, 6.748},
     {7.356, 7.029, 6.39, 5.439, 4.177, 2.604, 0.719},
     5.36},
};

// Where T = a + b P meets a curve given as (P, T) points: a linear search
// along the curve, for the demo only.
std::optional<PtPoint> meet(double a, double b,
                            const std::vector<PtPoint>& curve) {
  for (std::size_t i = 1; i < curve.size(); ++i) {
    const PtPoint& p = curve[i - 1];
    const PtPoint& q = curve[i];
    const double fp = p.temperature - (a + b * p.pressure);
    const double fq = q.temperature - (a + b * q.pressure);
    if (fp == fq || fp * fq > 0) continue;
    const double s = fp / (fp - fq);
    return PtPoint{p.pressure + s * (q.pressure - p.pressure),
                   p.temperature + s * (q.temperature - p.temperature)};
  }
  return std::nullopt;
}

Sample exampleSample(const ExampleSample& e, std::size_t barometerCount,
                     double shift) {
  Sample s;
  s.name = e.name;
  struct Thermometer {
    const char* label;
    double a, b, sdT;
  };
  const Thermometer thermometers[] = {
      {"ed-tr", e.edTrIntercept + shift, e.edTrSlope, 28},
      {"ed-ri", e.edRiIntercept + shift, e.edRiSlope, 36}};
  for (const Thermometer& t : thermometers) {
    s.thermometers.push_back(straightThermometerLine(t.label, t.a, t.b));
  }
  std::vector<BarometerCurve> curves;
  for (int i = 0; i < 4; ++i) {
    curves.push_back({kBarometers[i],
                      {{e.flatPressures[i], 550}, {e.flatPressures[i], 950}}});
  }
  BarometerCurve falling{kBarometers[4], {}};
  for (int i = 0; i < 7; ++i) {
    falling.points.push_back({e.fallingPressures[i], 600.0 + 50 * i});
  }
  curves.push_back(falling);
  curves.push_back(
      {kBarometers[5], {{e.mutchPressure, 550}, {e.mutchPressure, 950}}});
  const double sdP[] = {0.6, 0.65, 0.5, 0.6, 0.55, 0.45};
  const double correlation[] = {0.12, 0.12, 0.1, 0.12, -0.55, 0.1};
  for (std::size_t i = 0; i < curves.size(); ++i) {
    // The three-barometer picture keeps Schmidt, Anderson & Smith, Mutch.
    if (barometerCount == 3 && i != 3 && i != 4 && i != 5) continue;
    s.barometers.push_back(curves[i]);
    for (const Thermometer& t : thermometers) {
      const std::optional<PtPoint> at = meet(t.a, t.b, curves[i].points);
      if (!at) continue;
      s.solutions.push_back({t.label, curves[i].label, *at,
                             PtSpread{at->pressure, at->temperature, sdP[i],
                                      t.sdT, correlation[i]}});
    }
  }
  return s;
}

PtDiagram fewSamples() {
  PtDiagram d;
  d.title = "Hornblende-plagioclase P-T, example run";
  d.thermometers = {"ed-tr", "ed-ri"};
  d.barometers = barometers();
  for (const ExampleSample& e : kSamples) {
    d.samples.push_back(exampleSample(e, 6, 0));
  }
  return d;
}

PtDiagram manySamples() {
  PtDiagram d;
  d.thermometers = {"ed-tr", "ed-ri"};
  for (const Barometer& b : barometers()) {
    if (b.label == kBarometers[3] || b.label == kBarometers[4] ||
        b.label == kBarometers[5]) {
      d.barometers.push_back(b);
    }
  }
  for (int i = 0; i < 14; ++i) {
    d.samples.push_back(exampleSample(kSamples[i % 3], 3, 6.0 * (i / 3)));
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  try {
    for (const char* extension : {".png", ".svg", ".pdf"}) {
      writePtDiagram(fewSamples(), folder + "/pt-diagram" + extension);
    }
    writePtDiagram(manySamples(), folder + "/pt-diagram-many.png");
    writePtDiagram(PtDiagram{}, folder + "/pt-diagram-empty.png");
  } catch (const PlotError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("diagrams written to %s\n", folder.c_str());
  return 0;
}
