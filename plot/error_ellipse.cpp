#include "plot/error_ellipse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plot {

namespace {

// Rounding in the caller's statistics can give |rho| a hair above 1.
double clampedCorrelation(double rho) { return std::clamp(rho, -1.0, 1.0); }

}  // namespace

std::vector<PtPoint> ellipsePoints(const PtSpread& spread, double radius,
                                   int count) {
  std::vector<PtPoint> points;
  if (count <= 0) return points;
  points.reserve(static_cast<std::size_t>(count));
  const double rho = clampedCorrelation(spread.correlation);
  const double across = std::sqrt(1 - rho * rho);
  for (int i = 0; i < count; ++i) {
    const double angle = 2 * std::numbers::pi * i / count;
    const double c = std::cos(angle), s = std::sin(angle);
    points.push_back(
        {spread.meanPressure +
             radius * spread.sdPressure * (rho * c + across * s),
         spread.meanTemperature + radius * spread.sdTemperature * c});
  }
  return points;
}

EllipseBounds ellipseBounds(const PtSpread& spread, double radius) {
  const double t = std::fabs(radius * spread.sdTemperature);
  const double p = std::fabs(radius * spread.sdPressure);
  return {{spread.meanTemperature - t, spread.meanTemperature + t},
          {spread.meanPressure - p, spread.meanPressure + p}};
}

double ellipseCoverage(double radius) {
  return -std::expm1(-radius * radius / 2);
}

}  // namespace plot
