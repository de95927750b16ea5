// The Monte Carlo columns of the results table.
#include "outputs/monte_carlo_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "science/barometers.h"

namespace {

using namespace thermometry;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

MonteCarloSettings smallSettings() {
  MonteCarloSettings settings;
  settings.draws = 1000;
  settings.evaluation.extraPressures = {2.5};
  settings.atSamplePressure = false;
  settings.evaluation.barometers = {findBarometer("S92")};
  return settings;
}

std::string statistics(const std::string& prefix) {
  return "," + prefix + "_mc_mean," + prefix + "_mc_sd," + prefix +
         "_mc_p2.5," + prefix + "_mc_p50," + prefix + "_mc_p97.5";
}

std::string temperatureColumns(const std::string& prefix) {
  return statistics(prefix) + "," + prefix + "_mc_n";
}

TEST(MonteCarloTable, HeaderNamesEveryColumn) {
  MonteCarloSettings settings = smallSettings();
  std::string header = "sample";
  appendMonteCarloHeader(header, settings);
  std::string expected = "sample,mc_draws";
  for (const std::string thermometer : {"edtr", "edri"}) {
    for (const std::string pressure : {"0", "5", "10", "15", "2.5"}) {
      expected +=
          temperatureColumns("T_" + thermometer + "_" + pressure + "kbar_C");
    }
    expected += "," + thermometer + "_mc_suppressed_fraction";
  }
  for (const std::string thermometer : {"edtr", "edri"}) {
    expected += statistics("P_" + thermometer + "_S92_kbar");
    expected += statistics("T_" + thermometer + "_S92_C");
    expected += ",PT_" + thermometer + "_S92_mc_n,PT_" + thermometer +
                "_S92_mc_corr,PT_" + thermometer +
                "_S92_mc_no_solution_fraction";
  }
  EXPECT_EQ(header, expected);

  // The sample's own pressure comes after the fixed ones.
  settings.atSamplePressure = true;
  header.clear();
  appendMonteCarloHeader(header, settings);
  EXPECT_NE(header.find("T_edtr_2.5kbar_C_mc_n" +
                        temperatureColumns("T_edtr_at_P_C") +
                        ",edtr_mc_suppressed_fraction"),
            std::string::npos)
      << header;
}

TEST(MonteCarloTable, FieldsMatchTheHeader) {
  const MonteCarloSettings settings = smallSettings();
  MonteCarloResult result;
  result.draws = 1000;
  for (ThermometerSummary& thermometer : result.thermometers) {
    thermometer.atPressure.resize(5);
    thermometer.withBarometer.resize(1);
  }
  ThermometerSummary& edTr = result.thermometers[0];
  edTr.atPressure[0] = DrawSummary{998, 792.5, 12.25, 768.125, 792.5, 816.0};
  edTr.suppressedFraction = 0.002;
  ThermometerSummary& edRi = result.thermometers[1];
  edRi.suppressedFraction = 1;
  for (DrawSummary& summary : edRi.atPressure) {
    summary = DrawSummary{0, kNaN, kNaN, kNaN, kNaN, kNaN};
  }
  SolutionSummary& solution = edTr.withBarometer[0];
  solution.pressure = DrawSummary{990, 4.25, 0.5, 3.25, 4.25, 5.25};
  solution.temperature = DrawSummary{990, 700, 20, 660, 700, 740};
  solution.correlation = -0.75;
  solution.noSolutionFraction = 0.008;
  edRi.withBarometer[0].pressure.count = 0;
  edRi.withBarometer[0].correlation = kNaN;

  std::string row;
  appendMonteCarloFields(row, settings, result);
  std::string expected = ",1000,792.5,12.25,768.125,792.5,816,998";
  for (int k = 1; k < 5; ++k) expected += ",0,0,0,0,0,0";
  expected += ",0.002";
  for (int k = 0; k < 5; ++k) expected += ",,,,,,0";
  expected += ",1";
  expected += ",4.25,0.5,3.25,4.25,5.25,700,20,660,700,740,990,-0.75,0.008";
  expected += ",0,0,0,0,0,0,0,0,0,0,0,,0";
  EXPECT_EQ(row, expected);

  std::string header;
  appendMonteCarloHeader(header, settings);
  EXPECT_EQ(std::count(header.begin(), header.end(), ','),
            std::count(row.begin(), row.end(), ','));
}

}  // namespace
