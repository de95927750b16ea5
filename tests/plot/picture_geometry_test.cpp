// Data land where the axes say: the mapping itself, then real pixels of the
// picture along a thermometer line and around an error ellipse.
#include <gtest/gtest.h>

#include <optional>

#include "plot/error_ellipse.h"
#include "plot/pt_mapping.h"
#include "plot/write_pt_diagram.h"
#include "tests/plot/plot_test_support.h"

namespace plot {
namespace {

using plot_test::inkNear;
using plot_test::whiteAround;

const PtAxes kAxes{{600, 800, 50, 5}, {0, 15, 5, 5}};
const QRectF kArea(100, 20, 400, 300);

struct MappingCase {
  double temperature, pressure;
  QPointF page;
};

TEST(PtMapping, TemperatureRightPressureUp) {
  const PtMapping map(kAxes, kArea);
  const MappingCase cases[] = {
      {600, 0, {100, 320}},  // bottom left
      {800, 15, {500, 20}},  // top right
      {800, 0, {500, 320}},
      {600, 15, {100, 20}},
      {700, 7.5, {300, 170}},  // centre
      {650, 3, {200, 260}},
      {850, -3, {600, 380}},  // outside the axes, on the same lines
  };
  for (const MappingCase& c : cases) {
    const QPointF p = map.toPage(c.temperature, c.pressure);
    EXPECT_NEAR(p.x(), c.page.x(), 1e-9) << c.temperature << " " << c.pressure;
    EXPECT_NEAR(p.y(), c.page.y(), 1e-9) << c.temperature << " " << c.pressure;
  }
}

TEST(PtMapping, FollowsThePageIntoPixels) {
  const PtMapping map(kAxes, kArea);
  QTransform toPixels;
  toPixels.translate(10, 5);
  toPixels.scale(300.0 / 72, 300.0 / 72);
  const PtMapping pixels = map.transformed(toPixels);
  for (const PtPoint& p :
       {PtPoint{0, 600}, PtPoint{15, 800}, PtPoint{4, 733}}) {
    const QPointF expected = toPixels.map(map.toPage(p));
    EXPECT_NEAR(pixels.toPage(p).x(), expected.x(), 1e-9);
    EXPECT_NEAR(pixels.toPage(p).y(), expected.y(), 1e-9);
  }
}

PtDiagram fixedAxes() {
  PtDiagram d;
  d.temperatureAxis = ValueRange{600, 800};
  d.pressureAxis = ValueRange{0, 15};
  return d;
}

TEST(PictureGeometry, ThermometerLinePassesThroughThePredictedPixels) {
  // Grid lines at 650, 700, 750 degC and every 2 kbar are pale, not ink.
  PtDiagram d = fixedAxes();
  Sample s;  // no name: nothing written beside the line
  s.thermometers = {{"ed-tr", {{1, 640}, {14, 780}}}};
  d.samples = {s};
  const PtPicture picture = renderPtDiagram(d);
  const PtMapping& map = picture.mapping;
  ASSERT_TRUE(map.plotArea().width() > 500 && map.plotArea().height() > 500);
  for (double f = 0.05; f <= 0.95; f += 0.1) {
    const double p = 1 + 13 * f, t = 640 + 140 * f;
    SCOPED_TRACE(testing::Message() << t << " degC, " << p << " kbar");
    EXPECT_TRUE(inkNear(picture.image, map.toPage(t, p), 1));
    // 10 degC either side, across the line: paper.
    EXPECT_TRUE(whiteAround(picture.image, map.toPage(t - 10, p), 2));
    EXPECT_TRUE(whiteAround(picture.image, map.toPage(t + 10, p), 2));
  }
  // Beyond its ends the line is not drawn.
  EXPECT_TRUE(
      whiteAround(picture.image, map.toPage(640 - 140 / 13.0 * 0.6, 0.4), 2));
}

TEST(PictureGeometry, CorrelatedEllipseTouchesItsTangentPoints) {
  PtDiagram d = fixedAxes();
  d.barometers = {{"Schmidt 1992", std::nullopt}};  // the blue, dark enough
  const PtSpread spread{7.0, 712, 1.2, 15, 0.8};
  Sample s;
  s.solutions = {{"ed-tr", "Schmidt 1992", {7.0, 712}, spread}};
  d.samples = {s};
  const PtPicture picture = renderPtDiagram(d);
  const PtMapping& map = picture.mapping;
  const double r = d.ellipseRadius;
  ASSERT_EQ(r, 2);
  // Hottest point (mT + r sT, mP + r rho sP), highest (mT + r rho sT,
  // mP + r sP), and their mirror images.
  const double tMax = 712 + r * 15, pAtTMax = 7 + r * 0.8 * 1.2;
  const double pMax = 7 + r * 1.2, tAtPMax = 712 + r * 0.8 * 15;
  EXPECT_TRUE(inkNear(picture.image, map.toPage(tMax, pAtTMax), 1));
  EXPECT_TRUE(inkNear(picture.image, map.toPage(tAtPMax, pMax), 1));
  EXPECT_TRUE(
      inkNear(picture.image, map.toPage(712 - r * 15, 7 - r * 0.96), 1));
  EXPECT_TRUE(inkNear(picture.image, map.toPage(712 - r * 12, 7 - r * 1.2), 1));
  // Just beyond them, paper.
  EXPECT_TRUE(whiteAround(picture.image, map.toPage(tMax + 3, pAtTMax), 2));
  EXPECT_TRUE(whiteAround(picture.image, map.toPage(tAtPMax, pMax + 0.3), 2));
  // Where an ellipse ignoring the correlation would reach: outside.
  EXPECT_TRUE(whiteAround(picture.image, map.toPage(tMax, 7.0), 2));
  EXPECT_TRUE(whiteAround(picture.image, map.toPage(712, pMax), 2));
}

TEST(PictureGeometry, HotIsRightAndHighPressureIsUp) {
  // Worked out from the frame alone, not through the mapping: 790 degC is
  // 95% of the way across 600-800, 14 kbar 14/15 of the way up 0-15.
  PtDiagram d = fixedAxes();
  Sample s;
  s.solutions = {{"ed-tr", "Schmidt 1992", {14, 790}, std::nullopt}};
  d.samples = {s};
  const PtPicture picture = renderPtDiagram(d);
  const QRectF& frame = picture.mapping.plotArea();
  const QPointF expected(frame.left() + 0.95 * frame.width(),
                         frame.bottom() - 14.0 / 15 * frame.height());
  EXPECT_TRUE(inkNear(picture.image, expected, 1));
  const QPointF mirrored(frame.left() + 0.05 * frame.width(),
                         frame.bottom() - 1.0 / 15 * frame.height());
  EXPECT_TRUE(whiteAround(picture.image, mirrored, 3));
}

TEST(PictureGeometry, EmptyDiagramDrawsTheFrame) {
  const PtPicture picture = renderPtDiagram(PtDiagram{});
  const PtMapping& map = picture.mapping;
  const AxisScale& t = map.axes().temperature;
  const AxisScale& p = map.axes().pressure;
  for (double f : {0.1, 0.5, 0.9}) {
    const double tf = t.min + f * (t.max - t.min);
    const double pf = p.min + f * (p.max - p.min);
    EXPECT_TRUE(inkNear(picture.image, map.toPage(tf, p.min), 1));
    EXPECT_TRUE(inkNear(picture.image, map.toPage(tf, p.max), 1));
    EXPECT_TRUE(inkNear(picture.image, map.toPage(t.min, pf), 1));
    EXPECT_TRUE(inkNear(picture.image, map.toPage(t.max, pf), 1));
  }
}

}  // namespace
}  // namespace plot
