// Diagrams and picture checks shared by the drawing tests.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <cmath>
#include <optional>
#include <string>

#include "plot/pt_diagram.h"

namespace plot_test {

// Two samples with both thermometers, two barometers (one calibrated in
// temperature and pressure, one in pressure only) and their solutions.
inline plot::PtDiagram twoSampleDiagram() {
  using namespace plot;
  PtDiagram d;
  d.thermometers = {"ed-tr", "ed-ri"};
  d.barometers = {
      {"Schmidt 1992", Calibration{ValueRange{655, 700}, {2.5, 13}}},
      {"Hammarstrom & Zen 1986", Calibration{std::nullopt, {1, 8}}}};
  Sample a;
  a.name = "amph 3 core";
  a.thermometers = {straightThermometerLine("ed-tr", 720, 2.5),
                    straightThermometerLine("ed-ri", 690, 6)};
  a.barometers = {{"Schmidt 1992", {{5.2, 600}, {5.2, 900}}},
                  {"Hammarstrom & Zen 1986", {{4.4, 600}, {4.4, 900}}}};
  a.solutions = {
      {"ed-tr", "Schmidt 1992", {5.2, 733}, PtSpread{5.2, 733, 0.6, 25, 0.1}},
      {"ed-ri", "Schmidt 1992", {5.2, 721.2}, PtSpread{5.2, 721, 0.6, 30, 0.2}},
      {"ed-tr", "Hammarstrom & Zen 1986", {4.4, 731}, std::nullopt}};
  Sample b;
  b.name = "amph 7 rim";
  b.thermometers = {straightThermometerLine("ed-tr", 765, 1.5)};
  b.barometers = {{"Schmidt 1992", {{6.1, 600}, {6.1, 900}}}};
  b.solutions = {{"ed-tr",
                  "Schmidt 1992",
                  {6.1, 774.2},
                  PtSpread{6.0, 775, 0.7, 20, -0.3}}};
  d.samples = {a, b};
  return d;
}

// Ink: clearly darker than the light grid and the pale shadings.
inline bool isInk(QRgb pixel) { return qGray(pixel) < 150; }
inline bool isWhite(QRgb pixel) {
  return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// Whether any pixel within `radius` of `at` is ink: antialiasing spreads a
// thin line over two pixels, and the mapping's rounding is half a pixel.
inline bool inkNear(const QImage& image, QPointF at, int radius) {
  const int cx = static_cast<int>(std::floor(at.x()));
  const int cy = static_cast<int>(std::floor(at.y()));
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (image.valid(x, y) && isInk(image.pixel(x, y))) return true;
    }
  }
  return false;
}

inline bool whiteAround(const QImage& image, QPointF at, int radius) {
  const int cx = static_cast<int>(std::floor(at.x()));
  const int cy = static_cast<int>(std::floor(at.y()));
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (!image.valid(x, y) || !isWhite(image.pixel(x, y))) return false;
    }
  }
  return true;
}

}  // namespace plot_test
