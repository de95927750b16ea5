// What the diagram shows, checked as data: the view, how a spread is drawn,
// the share of valid draws, the key's numbers and the caption lines.
#include "plot/pt_diagram_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace plot {
namespace {

PtDiagram withSamples(std::size_t count) {
  PtDiagram d;
  d.samples.resize(count);
  return d;
}

TEST(ChosenView, ByTheNumberOfSamplesUnlessGiven) {
  EXPECT_EQ(chosenView(withSamples(1)), PtView::lines);
  EXPECT_EQ(chosenView(withSamples(kMostLinedSamples)), PtView::lines);
  EXPECT_EQ(chosenView(withSamples(kMostLinedSamples + 1)), PtView::summary);
  PtDiagram many = withSamples(40);
  many.view = PtView::lines;
  EXPECT_EQ(chosenView(many), PtView::lines);
  PtDiagram few = withSamples(2);
  few.view = PtView::summary;
  EXPECT_EQ(chosenView(few), PtView::summary);
}

// Means, sds, percentiles and shares as a Monte Carlo summary gives them.
struct SpreadCase {
  const char* what;
  double meanP, sdP, lowP, highP;
  double validShare;
  SpreadShape shape;
};

class SpreadShapeTable : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadShapeTable, EllipseOnlyWhereTheDrawsLookNormal) {
  const SpreadCase& c = GetParam();
  PtSpread s{c.meanP, 720, c.sdP, 15, 0.4};
  s.pressurePercentiles = ValueRange{c.lowP, c.highP};
  // Temperatures as a normal distribution gives them: 720 +- 1.96 x 15.
  s.temperaturePercentiles = ValueRange{720 - 29.4, 720 + 29.4};
  s.validShare = c.validShare;
  EXPECT_EQ(spreadShape(s), c.shape) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadShapeTable,
    ::testing::Values(
        SpreadCase{"normal", 4, 0.6, 4 - 1.176, 4 + 1.176, 1,
                   SpreadShape::ellipse},
        SpreadCase{"normal, 91% valid", 4, 0.6, 2.824, 5.176, 0.91,
                   SpreadShape::ellipse},
        SpreadCase{"normal but 62% valid", 4, 0.6, 2.824, 5.176, 0.62,
                   SpreadShape::percentileBars},
        // Anderson & Smith near its turning point: a long upper tail.
        SpreadCase{"skewed", 1.2, 0.9, 0.3, 4.1, 1,
                   SpreadShape::percentileBars},
        // Cut at one side: the 95% range is narrower than 1.96 sd.
        SpreadCase{"truncated", 1.0, 0.8, 0.1, 2.2, 1,
                   SpreadShape::percentileBars}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(SpreadShape, WithoutPercentilesAnEllipseIfItCanBeDrawn) {
  EXPECT_EQ(spreadShape(PtSpread{4, 720, 0.6, 15, 0.3}), SpreadShape::ellipse);
  EXPECT_EQ(spreadShape(PtSpread{4, 720, 0.6, 15, NAN}), SpreadShape::none);
  // One valid direction of spread only: percentiles but no correlation.
  PtSpread flat{4, 720, 0.6, 15, NAN};
  flat.pressurePercentiles = ValueRange{2.8, 5.2};
  flat.temperaturePercentiles = ValueRange{690, 750};
  EXPECT_EQ(spreadShape(flat), SpreadShape::percentileBars);
}

TEST(ValidShareLabel, WrittenBelowNinetyPercentRoundedDown) {
  SolvedPoint p{"ed-tr", "Anderson & Smith 1995", {2, 700}, std::nullopt};
  EXPECT_EQ(validShareLabel(p), "");
  PtSpread s{2, 700, 0.5, 10, 0.2};
  for (const auto& [share, label] : std::vector<std::pair<double, std::string>>{
           {1, ""}, {0.9, ""}, {0.899, "89%"}, {0.344, "34%"}, {0, "0%"}}) {
    s.validShare = share;
    p.spread = s;
    EXPECT_EQ(validShareLabel(p), label) << share;
  }
}

TEST(SampleNumber, ItsOwnElseItsPosition) {
  PtDiagram d = withSamples(3);
  d.samples[1].number = 17;
  EXPECT_EQ(sampleNumber(d, 0), 1);
  EXPECT_EQ(sampleNumber(d, 1), 17);
  EXPECT_EQ(sampleNumber(d, 2), 3);
}

TEST(IsDrawn, NotBelowZeroKbarNorNotANumber) {
  EXPECT_TRUE(isDrawn({"ed-tr", "S", {0, 700}, std::nullopt}));
  EXPECT_FALSE(isDrawn({"ed-tr", "S", {-0.01, 700}, std::nullopt}));
  EXPECT_FALSE(isDrawn({"ed-tr", "S", {NAN, 700}, std::nullopt}));
}

PtDiagram catalinaLike() {
  PtDiagram d = withSamples(3);
  d.samples[0].name = "sc86-15 b1";
  d.samples[1].name = "sc86-16 f1";
  d.samples[2].name = "sc86-17 i1";
  const std::string as = "Anderson & Smith 1995";
  d.samples[0].solutions = {{"ed-tr", as, {-2.7, 770}, std::nullopt},
                            {"ed-ri", as, {3.1, 735}, std::nullopt}};
  d.samples[1].solutions = {{"ed-tr", as, {-0.4, 760}, std::nullopt},
                            {"ed-ri", "Schmidt 1992", {-1, 700}, std::nullopt}};
  d.samples[1].suppressedThermometers = {"ed-ri"};
  d.samples[2].suppressedThermometers = {"ed-ri"};
  d.samples[2].number = 12;
  return d;
}

TEST(DiagramCaptions, CountsWhatIsBelowZeroAndNamesSuppressedThermometers) {
  const std::vector<std::string> lines = {
      "2 ed-tr \u00d7 Anderson & Smith 1995 solutions below 0 kbar not shown",
      "1 ed-ri \u00d7 Schmidt 1992 solution below 0 kbar not shown",
      "ed-ri suppressed, not drawn: sc86-16 f1, sc86-17 i1"};
  EXPECT_EQ(diagramCaptions(catalinaLike(), PtView::lines), lines);
  const std::vector<std::string> numbered = {
      lines[0], lines[1], "ed-ri suppressed, not drawn: 2, 12"};
  EXPECT_EQ(diagramCaptions(catalinaLike(), PtView::summary), numbered);
}

TEST(DiagramCaptions, LongListsEndInACount) {
  PtDiagram d = withSamples(10);
  for (std::size_t i = 0; i < d.samples.size(); ++i) {
    d.samples[i].name = "s" + std::to_string(i + 1);
    d.samples[i].suppressedThermometers = {"ed-tr"};
  }
  EXPECT_EQ(diagramCaptions(d, PtView::lines),
            std::vector<std::string>{
                "ed-tr suppressed, not drawn: s1, s2, s3, s4, s5 and 5 more"});
  EXPECT_TRUE(diagramCaptions(withSamples(4), PtView::lines).empty());
}

}  // namespace
}  // namespace plot
