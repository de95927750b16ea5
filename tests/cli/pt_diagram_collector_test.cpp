// The diagram of a real run checked as data: the Catalina rims of Anderson
// et al. (2008) with Schmidt (1992) and Anderson & Smith (1995) and 200
// Monte Carlo draws. What the diagram shows must be what the run computed
// (and the table prints): numbers as the table's rows, the solver's flags,
// the draws' percentiles and valid share, the suppressed thermometers.
#include "cli/pt_diagram_collector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "plot/pt_diagram_content.h"
#include "run/run_batch.h"
#include "science/barometers.h"
#include "tests/support/run_support.h"
#include "tests/support/test_support.h"
#include "uncertainty/monte_carlo.h"

namespace {

using namespace thermometry;

// Records what the run evaluated, beside the collector.
class Recorder final : public SampleObserver {
 public:
  struct Row {
    std::string name;
    bool suppressed[2];
    PressureTemperature solutions[2][2];  // [barometer][thermometer]
    SolutionSummary draws[2][2];
    std::uint32_t drawCount;
  };
  void sampleEvaluated(const EvaluatedSample& e) override {
    Row row{e.sample.name, {}, {}, {}, e.uncertainty->draws};
    for (const Thermometer t : kThermometers) {
      const std::size_t i = indexOf(t);
      row.suppressed[i] = isSuppressed(e.evaluation.thermometers, t);
      for (std::size_t b = 0; b < 2; ++b) {
        row.solutions[b][i] = e.evaluation.solution(b, t);
        row.draws[b][i] = e.uncertainty->of(t).withBarometer[b];
      }
    }
    rows.push_back(row);
  }
  std::vector<Row> rows;
};

TEST(PtDiagramCollector, ShowsWhatTheRunComputed) {
  const std::vector<const Barometer*> chosen = {findBarometer("S92"),
                                                findBarometer("AS95")};
  MonteCarloSettings mc;
  mc.draws = 200;
  mc.evaluation.barometers = chosen;
  MonteCarlo monteCarlo(mc);
  PtDiagramCollector collector(chosen);
  Recorder recorder;
  RunSettings settings;
  settings.evaluation.barometers = chosen;
  settings.monteCarlo = &monteCarlo;
  settings.observers = {&collector, &recorder};
  const auto outcome = testing_support::runOnBytes(
      testing_support::readFileBytes(testing_support::dataFile("catalina.txt")),
      settings);
  ASSERT_EQ(outcome.error, "");
  const plot::PtDiagram diagram = collector.diagram();
  ASSERT_EQ(diagram.samples.size(), recorder.rows.size());
  ASSERT_EQ(diagram.samples.size(), 13u);
  // Anderson & Smith's calibration as its paper's experiments span it.
  ASSERT_EQ(diagram.barometers.size(), 2u);
  EXPECT_EQ(diagram.barometers[1].calibration->pressure.min, 2);
  EXPECT_EQ(diagram.barometers[1].calibration->pressure.max, 13);

  std::size_t belowZero = 0, suppressedAny = 0;
  for (std::size_t s = 0; s < diagram.samples.size(); ++s) {
    const plot::Sample& sample = diagram.samples[s];
    const Recorder::Row& row = recorder.rows[s];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(sample.name, row.name);
    EXPECT_EQ(sample.number, static_cast<int>(s) + 1) << "the table's row";
    std::vector<std::string> suppressed;
    for (std::size_t t = 0; t < 2; ++t) {
      if (row.suppressed[t]) suppressed.emplace_back(kThermometerLabels[t]);
    }
    EXPECT_EQ(sample.suppressedThermometers, suppressed);
    suppressedAny += !suppressed.empty();
    // Each solution the run found for an applying thermometer, with its
    // flags and its draws; none for a suppressed one.
    std::size_t k = 0;
    for (std::size_t b = 0; b < 2; ++b) {
      for (std::size_t t = 0; t < 2; ++t) {
        const PressureTemperature& solved = row.solutions[b][t];
        if (!solved.found || solved.suppressed) continue;
        ASSERT_LT(k, sample.solutions.size());
        const plot::SolvedPoint& point = sample.solutions[k++];
        EXPECT_EQ(point.thermometer, kThermometerLabels[t]);
        EXPECT_EQ(point.point.pressure, solved.pressure);
        EXPECT_EQ(point.point.temperature, solved.temperature);
        EXPECT_EQ(point.outsideCalibration, solved.outsidePressureRange ||
                                                solved.outsideTemperatureRange);
        belowZero += solved.pressure < 0;
        const SolutionSummary& draws = row.draws[b][t];
        if (draws.pressure.count < 2) continue;
        ASSERT_TRUE(point.spread.has_value());
        EXPECT_EQ(point.spread->pressurePercentiles->min, draws.pressure.p2_5);
        EXPECT_EQ(point.spread->pressurePercentiles->max, draws.pressure.p97_5);
        EXPECT_EQ(point.spread->temperaturePercentiles->max,
                  draws.temperature.p97_5);
        EXPECT_EQ(point.spread->validShare,
                  double(draws.pressure.count) / row.drawCount);
      }
    }
    EXPECT_EQ(k, sample.solutions.size());
  }
  // The rims have solutions below 0 kbar and suppressed thermometers: the
  // captions count the former and name the latter.
  ASSERT_GT(belowZero, 0u);
  ASSERT_GT(suppressedAny, 0u);
  const std::vector<std::string> captions =
      plot::diagramCaptions(diagram, plot::PtView::summary);
  std::size_t counted = 0;
  for (const std::string& caption : captions) {
    if (caption.find("below 0 kbar not shown") != std::string::npos) {
      counted += std::stoul(caption);
    }
  }
  EXPECT_EQ(counted, belowZero);
}

}  // namespace
