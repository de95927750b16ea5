// The error ellipse of a Monte Carlo solution. For a bivariate normal with
// means m and covariance C, the points x with (x - m)' C^-1 (x - m) = r^2
// (Mahalanobis distance r) bound the smallest region holding a share
// 1 - exp(-r^2 / 2) of the draws: r = 2 gives 86.5%, and its shadow on each
// axis is the mean +- 2 standard deviations, the "2 sigma" error of each
// variable; r = sqrt(5.991) gives 95%.
#pragma once

#include <vector>

#include "plot/pt_diagram.h"

namespace plot {

// `count` points around the ellipse of Mahalanobis distance `radius`, from
// its hottest point on, counter-clockwise in the T-P plane. With the
// Cholesky factor of C,
//   T = mT + r sT cos(a),  P = mP + r sP (rho cos(a) + sqrt(1 - rho^2) sin(a)).
std::vector<PtPoint> ellipsePoints(const PtSpread& spread, double radius,
                                   int count);

struct EllipseBounds {
  ValueRange temperature;  // mT +- r sT
  ValueRange pressure;     // mP +- r sP
};
EllipseBounds ellipseBounds(const PtSpread& spread, double radius);

// Share of a bivariate normal's draws inside Mahalanobis distance `radius`.
double ellipseCoverage(double radius);

}  // namespace plot
