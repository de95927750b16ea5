// Styles that read in black and white, the legend's order, and what the
// legend says.
#include "plot/plot_styles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plot/plot_legend.h"
#include "plot/pt_diagram_content.h"
#include "tests/plot/plot_test_support.h"

namespace plot {
namespace {

TEST(PlotStyles, BarometersDifferInPatternAndMarkerNotOnlyInColour) {
  std::set<QList<qreal>> dashes;
  std::set<MarkerShape> shapes;
  std::set<QRgb> colours;
  ASSERT_GE(distinctBarometerStyles(), 6u);  // the six barometers of a run
  for (std::size_t i = 0; i < distinctBarometerStyles(); ++i) {
    const BarometerStyle style = barometerStyle(i);
    dashes.insert(style.dashes);
    shapes.insert(style.shape);
    colours.insert(style.colour.rgb());
  }
  EXPECT_EQ(dashes.size(), distinctBarometerStyles());
  EXPECT_EQ(shapes.size(), distinctBarometerStyles());
  EXPECT_EQ(colours.size(), distinctBarometerStyles());
}

TEST(PlotStyles, ThermometersDifferInPatternAndMarkerFill) {
  std::set<QList<qreal>> dashes;
  std::set<MarkerFill> fills;
  for (std::size_t i = 0; i < distinctThermometerStyles(); ++i) {
    dashes.insert(thermometerStyle(i).dashes);
    fills.insert(thermometerStyle(i).fill);
  }
  EXPECT_EQ(dashes.size(), distinctThermometerStyles());
  EXPECT_EQ(fills.size(), distinctThermometerStyles());
}

TEST(LegendOrder, DiagramListsComeFirstSoStylesStayTheSame) {
  // The first sample has only ed-ri (ed-tr suppressed): ed-tr keeps the
  // first style all the same.
  PtDiagram d;
  d.thermometers = {"ed-tr", "ed-ri"};
  d.barometers = {{"Hammarstrom & Zen 1986", std::nullopt},
                  {"Schmidt 1992", std::nullopt}};
  Sample first;
  first.thermometers = {straightThermometerLine("ed-ri", 700, 5)};
  first.solutions = {{"ed-ri", "Mutch et al. 2016", {4, 720}, std::nullopt},
                     {"ed-ri", "Schmidt 1992", {4, 720}, std::nullopt}};
  Sample second;
  second.barometers = {{"Anderson & Smith 1995", {}}};
  d.samples = {first, second};
  const LegendOrder order(d);
  EXPECT_EQ(order.thermometers(), (std::vector<std::string>{"ed-tr", "ed-ri"}));
  EXPECT_EQ(
      order.barometers(),
      (std::vector<std::string>{"Hammarstrom & Zen 1986", "Schmidt 1992",
                                "Mutch et al. 2016", "Anderson & Smith 1995"}));
  EXPECT_EQ(order.thermometerIndex("ed-ri"), 1u);
  EXPECT_EQ(order.barometerIndex("Anderson & Smith 1995"), 3u);
}

std::vector<QString> texts(const std::vector<LegendRow>& rows) {
  std::vector<QString> result;
  for (const LegendRow& row : rows) result.push_back(row.text);
  return result;
}

bool has(const std::vector<QString>& texts, const QString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(LegendRows, EmptyDiagramHasNoLegend) {
  PtDiagram d;
  EXPECT_TRUE(legendRows(d, LegendOrder(d), chosenView(d)).empty());
}

TEST(LegendRows, TellWhatTheDiagramShows) {
  const PtDiagram d = plot_test::twoSampleDiagram();
  const std::vector<QString> rows =
      texts(legendRows(d, LegendOrder(d), chosenView(d)));
  for (const char* text :
       {"Thermometers", "ed-tr", "ed-ri", "Barometers", "Schmidt 1992",
        "Hammarstrom & Zen 1986", "calibrated range", "Solutions",
        "ed-tr \u00d7 barometer", "ed-ri \u00d7 barometer",
        "2\u03c3 Monte Carlo ellipse", "(86.5% of draws)"}) {
    EXPECT_TRUE(has(rows, QString::fromUtf8(text))) << text;
  }
}

TEST(LegendRows, EllipseRowStatesTheCoverageOfTheChosenRadius) {
  PtDiagram d = plot_test::twoSampleDiagram();
  d.ellipseRadius = std::sqrt(5.991464547);
  const std::vector<QString> rows =
      texts(legendRows(d, LegendOrder(d), chosenView(d)));
  EXPECT_TRUE(has(rows, QString::fromUtf8("2.45\u03c3 Monte Carlo ellipse")));
  EXPECT_TRUE(has(rows, QStringLiteral("(95.0% of draws)")));
}

TEST(LegendRows, OnlyWhatIsShown) {
  PtDiagram d;
  Sample s;
  s.thermometers = {straightThermometerLine("ed-tr", 700, 2)};
  d.samples = {s};
  const std::vector<QString> rows =
      texts(legendRows(d, LegendOrder(d), chosenView(d)));
  EXPECT_EQ(rows, (std::vector<QString>{"Thermometers", "ed-tr"}));
}

// The calibration swatch is drawn in the colour of each barometer whose
// box is drawn, in the legend's order of barometers.
TEST(LegendRows, CalibrationSwatchTakesEachBarometersColour) {
  const PtDiagram d = plot_test::twoSampleDiagram();
  const LegendOrder order(d);
  for (const LegendRow& row : legendRows(d, order, PtView::lines)) {
    if (row.kind != LegendRow::Kind::calibration) continue;
    EXPECT_EQ(row.barometers,
              (std::vector<std::size_t>{
                  order.barometerIndex("Schmidt 1992"),
                  order.barometerIndex("Hammarstrom & Zen 1986")}));
    return;
  }
  ADD_FAILURE() << "no calibration row";
}

// Grey markers and percentile bars get rows of their own only when drawn;
// the summary view draws no lines, so the barometers show markers alone.
TEST(LegendRows, FlaggedSolutionsAndPercentileBarsHaveTheirOwnRows) {
  PtDiagram d = plot_test::twoSampleDiagram();
  auto rowsOf = [](const PtDiagram& diagram, PtView view) {
    return legendRows(diagram, LegendOrder(diagram), view);
  };
  const QString outside = QStringLiteral("outside calibration");
  const QString bars = QString::fromUtf8("2.5\u201397.5% of draws");
  EXPECT_FALSE(has(texts(rowsOf(d, PtView::lines)), outside));
  EXPECT_FALSE(has(texts(rowsOf(d, PtView::lines)), bars));
  d.samples[1].solutions[0].outsideCalibration = true;
  PtSpread skewed{1.2, 720, 0.9, 15, 0.3};
  skewed.pressurePercentiles = ValueRange{0.3, 4.1};
  skewed.temperaturePercentiles = ValueRange{690.6, 749.4};
  d.samples[0].solutions[0].spread = skewed;
  EXPECT_TRUE(has(texts(rowsOf(d, PtView::lines)), outside));
  EXPECT_TRUE(has(texts(rowsOf(d, PtView::lines)), bars));
  for (const LegendRow& row : rowsOf(d, PtView::summary)) {
    EXPECT_NE(row.kind, LegendRow::Kind::thermometer) << row.text.toStdString();
    if (row.kind == LegendRow::Kind::barometer) {
      EXPECT_FALSE(row.line);
    }
  }
}

TEST(LegendRows, ManySamplesAreCounted) {
  PtDiagram d;
  for (int i = 0; i < 12; ++i) {
    Sample s;
    s.name = "s" + std::to_string(i);
    s.thermometers = {straightThermometerLine("ed-tr", 700 + i, 2)};
    d.samples.push_back(s);
  }
  EXPECT_TRUE(has(texts(legendRows(d, LegendOrder(d), chosenView(d))),
                  QStringLiteral("12 samples")));
}

}  // namespace
}  // namespace plot
