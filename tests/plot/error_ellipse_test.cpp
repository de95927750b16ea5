// The error ellipse of a Monte Carlo solution: the right contour of the
// bivariate normal for correlated errors, and the share of draws it holds.
#include "plot/error_ellipse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plot {
namespace {

// Squared Mahalanobis distance of (p, t) from the spread's means, from the
// inverse of the covariance matrix written out.
double mahalanobisSquared(const PtSpread& s, double p, double t) {
  const double dp = p - s.meanPressure, dt = t - s.meanTemperature;
  const double vp = s.sdPressure * s.sdPressure;
  const double vt = s.sdTemperature * s.sdTemperature;
  const double c = s.correlation * s.sdPressure * s.sdTemperature;
  const double determinant = vp * vt - c * c;
  return (vt * dp * dp - 2 * c * dp * dt + vp * dt * dt) / determinant;
}

const PtSpread kSpreads[] = {
    {5.2, 735, 0.6, 25, 0.0},   // independent errors
    {7.0, 712, 1.2, 15, 0.8},   // strongly correlated
    {3.1, 760, 0.9, 40, -0.6},  // a barometer falling with temperature
    {9.4, 690, 0.3, 55, 0.995},
};

TEST(ErrorEllipse, EveryPointIsAtTheChosenMahalanobisDistance) {
  for (const PtSpread& s : kSpreads) {
    for (double radius : {1.0, 2.0, std::sqrt(5.991464547)}) {
      for (const PtPoint& p : ellipsePoints(s, radius, 360)) {
        EXPECT_NEAR(std::sqrt(mahalanobisSquared(s, p.pressure, p.temperature)),
                    radius, 1e-6)
            << "rho " << s.correlation;
      }
    }
  }
}

TEST(ErrorEllipse, ExtremesLieWhereTheCovarianceSays) {
  // The tangent points of a correlated ellipse: at the hottest point the
  // pressure is mP + r rho sP, at the highest pressure the temperature is
  // mT + r rho sT; the shadow on each axis is mean +- r sd.
  const double r = 2;
  for (const PtSpread& s : kSpreads) {
    const std::vector<PtPoint> points = ellipsePoints(s, r, 7200);
    const auto hottest = std::max_element(
        points.begin(), points.end(), [](const PtPoint& a, const PtPoint& b) {
          return a.temperature < b.temperature;
        });
    const auto deepest = std::max_element(
        points.begin(), points.end(), [](const PtPoint& a, const PtPoint& b) {
          return a.pressure < b.pressure;
        });
    const auto coldest = std::min_element(
        points.begin(), points.end(), [](const PtPoint& a, const PtPoint& b) {
          return a.temperature < b.temperature;
        });
    SCOPED_TRACE(testing::Message() << "rho " << s.correlation);
    EXPECT_NEAR(hottest->temperature, s.meanTemperature + r * s.sdTemperature,
                1e-9);
    EXPECT_NEAR(hottest->pressure,
                s.meanPressure + r * s.correlation * s.sdPressure, 1e-9);
    EXPECT_NEAR(coldest->temperature, s.meanTemperature - r * s.sdTemperature,
                1e-9);
    EXPECT_NEAR(deepest->pressure, s.meanPressure + r * s.sdPressure,
                1e-6 * s.sdPressure);
    EXPECT_NEAR(deepest->temperature,
                s.meanTemperature + r * s.correlation * s.sdTemperature,
                0.01 * s.sdTemperature);

    const EllipseBounds bounds = ellipseBounds(s, r);
    EXPECT_DOUBLE_EQ(bounds.temperature.max, hottest->temperature);
    EXPECT_DOUBLE_EQ(bounds.temperature.min,
                     s.meanTemperature - r * s.sdTemperature);
    EXPECT_NEAR(bounds.pressure.max, deepest->pressure, 1e-6 * s.sdPressure);
  }
}

TEST(ErrorEllipse, CorrelationTiltsTheEllipse) {
  // With rho = 0.8 the point at mT + 2 sT, mP lies outside the ellipse: an
  // ellipse drawn as if the errors were independent would pass through it.
  const PtSpread s = kSpreads[1];
  EXPECT_GT(mahalanobisSquared(s, s.meanPressure,
                               s.meanTemperature + 2 * s.sdTemperature),
            4.0 + 1);
}

TEST(ErrorEllipse, CorrelationRoundedPastOneStillDraws) {
  const PtSpread s{5, 700, 0.5, 20, 1.0000001};
  for (const PtPoint& p : ellipsePoints(s, 2, 16)) {
    EXPECT_TRUE(std::isfinite(p.pressure) && std::isfinite(p.temperature));
  }
}

TEST(ErrorEllipseCoverage, MatchesTheChiSquareQuantilesForTwoDegrees) {
  // Quantiles of chi-square with 2 degrees of freedom (statistical tables):
  // 2.2958 for 68.27%, 5.9915 for 95%, 9.2103 for 99%; and r = 1, 2, 3
  // hold 1 - exp(-r^2 / 2) = 39.35%, 86.47%, 98.89%.
  struct Case {
    double squaredRadius, share;
  };
  const Case cases[] = {{2.2957489, 0.6827}, {5.9914645, 0.95},
                        {9.2103404, 0.99},   {1, 0.3934693},
                        {4, 0.8646647},      {9, 0.9888910}};
  for (const Case& c : cases) {
    EXPECT_NEAR(ellipseCoverage(std::sqrt(c.squaredRadius)), c.share, 1e-4)
        << "r^2 = " << c.squaredRadius;
  }
}

}  // namespace
}  // namespace plot
