// Lines are cut at the frame of the axes by hand, since SVG files do not
// keep the painter's clipping.
#include "plot/clip_polyline.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace plot {
namespace {

const QRectF kFrame(0, 0, 100, 50);

struct ClipCase {
  const char* what;
  QPolygonF line;
  std::vector<QPolygonF> parts;
};

class ClipTable : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTable, KeepsOnlyWhatIsInsideTheFrame) {
  const ClipCase& c = GetParam();
  const std::vector<QPolygonF> parts = clipPolyline(c.line, kFrame);
  ASSERT_EQ(parts.size(), c.parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    ASSERT_EQ(parts[i].size(), c.parts[i].size()) << "part " << i;
    for (qsizetype j = 0; j < parts[i].size(); ++j) {
      EXPECT_NEAR(parts[i][j].x(), c.parts[i][j].x(), 1e-9);
      EXPECT_NEAR(parts[i][j].y(), c.parts[i][j].y(), 1e-9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ClipTable,
    ::testing::Values(
        ClipCase{"inside",
                 QPolygonF({{10, 10}, {20, 20}, {30, 10}}),
                 {QPolygonF({{10, 10}, {20, 20}, {30, 10}})}},
        ClipCase{"crossing the whole frame",
                 QPolygonF({{-50, 25}, {150, 25}}),
                 {QPolygonF({{0, 25}, {100, 25}})}},
        ClipCase{
            "out and back in",
            QPolygonF({{50, 10}, {50, -10}, {60, 10}}),
            {QPolygonF({{50, 10}, {50, 0}}), QPolygonF({{55, 0}, {60, 10}})}},
        ClipCase{"all outside", QPolygonF({{-10, -10}, {-5, 80}}), {}},
        ClipCase{"diagonal through a corner",
                 QPolygonF({{-10, 60}, {110, -60}}),
                 {QPolygonF({{0, 50}, {50, 0}})}},
        ClipCase{
            "a value that is not a number breaks the line",
            QPolygonF({{10, 10}, {20, 10}, {NAN, 10}, {30, 10}, {40, 10}}),
            {QPolygonF({{10, 10}, {20, 10}}), QPolygonF({{30, 10}, {40, 10}})}},
        ClipCase{"a single point draws nothing", QPolygonF({{10, 10}}), {}}),
    [](const testing::TestParamInfo<ClipCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

}  // namespace
}  // namespace plot
