// The command line of tavrix-batch.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/oxides.h"
#include "uncertainty/analytical_errors.h"

namespace {

Options parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "tavrix-batch");
  return parseArguments(static_cast<int>(arguments.size()), arguments.data());
}

TEST(Options, ReadsPressureLists) {
  struct Case {
    const char* list;
    std::vector<double> pressures;
  };
  const Case cases[] = {
      {"2,3.5,8", {2, 3.5, 8}},
      {"007.50", {7.5}},
      // A pressure already in the table is not repeated: the report's own
      // 0, 5, 10 and 15 kbar, and a value given twice.
      {"0", {}},
      {"15,0.25", {0.25}},
      {"2,2.0,3,2", {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(parsePressures(c.list), c.pressures);
  }
}

TEST(Options, RefusesPressuresThatAreNotKbar) {
  for (const char* list : {"-2", "2,-1", "abc", "", "2,", ",2", "1e3", "nan",
                           "inf", "+2", "2 ", "3,5;6", "0x10", "2kbar"}) {
    SCOPED_TRACE(list);
    try {
      parsePressures(list);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(error.message.find("invalid pressure"), std::string::npos);
    }
  }
}

TEST(Options, ParsesTheTableOptions) {
  const Options options = parse(
      {"--csv", "out.csv", "--pressure=2,8", "--solve-pt", "a.txt", "b.txt"});
  EXPECT_EQ(options.csv, "out.csv");
  EXPECT_EQ(options.table.evaluation.extraPressures,
            (std::vector<double>{2, 8}));
  EXPECT_TRUE(options.table.solvePressureTemperature);
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(parse({"-o", "-", "x"}).output, "-");
  EXPECT_EQ(parse({"-oreport.txt", "x"}).output, "report.txt");
  EXPECT_EQ(parse({"--", "-o"}).inputs, (std::vector<std::string>{"-o"}));
}

TEST(Options, ParsesReadingBarometersAndThePlot) {
  const Options options =
      parse({"--format=table", "--sheet", "Amph 2", "--decimal-comma",
             "--pressure-column", "P (bar)", "--plag", "plag.xlsx", "--pair-by",
             "Grain", "--all-pairs", "--solve-pt", "--csv", "t.csv",
             "--barometer", "S92,as95,S92", "--plot", "pt.svg", "a.csv"});
  EXPECT_EQ(options.reading.format, thermometry::InputFormat::table);
  EXPECT_EQ(options.reading.table.xlsx.sheet, "Amph 2");
  EXPECT_EQ(options.reading.table.analysis.decimalMark,
            tables::DecimalMark::comma);
  EXPECT_EQ(options.reading.table.analysis.pressureColumn, "P (bar)");
  EXPECT_EQ(options.reading.plagioclaseFile, "plag.xlsx");
  EXPECT_EQ(options.reading.table.analysis.pairColumn, "Grain");
  EXPECT_TRUE(options.reading.allPairs);
  ASSERT_EQ(options.table.evaluation.barometers.size(), 2u);
  EXPECT_EQ(options.table.evaluation.barometers[0]->code, "S92");
  EXPECT_EQ(options.table.evaluation.barometers[1]->code, "AS95");
  EXPECT_EQ(options.plot, "pt.svg");
  EXPECT_EQ(parse({"--plot", "p.png", "--barometer", "all", "a.csv"})
                .table.evaluation.barometers.size(),
            6u);
}

TEST(Options, ParsesTheMonteCarloChoices) {
  const Options options =
      parse({"--mc", "500", "--sigma", "SiO2=0.5%,Al2O3=0.02,Xab=0.02",
             "--seed", "7", "--calibration-errors", "--csv", "t.csv",
             "--solve-pt", "--barometer", "S92", "--pressure", "2", "a.txt"});
  EXPECT_EQ(options.monteCarloDraws, 500u);
  EXPECT_EQ(options.monteCarlo.draws, 500u);
  EXPECT_EQ(options.monteCarlo.seed, 7u);
  EXPECT_TRUE(options.monteCarlo.calibrationErrors);
  const auto& sigma = options.monteCarlo.errors.sigma;
  EXPECT_EQ(sigma[thermometry::kSiO2].value, 0.005);
  EXPECT_TRUE(sigma[thermometry::kSiO2].relative);
  EXPECT_EQ(sigma[thermometry::kAl2O3].value, 0.02);
  EXPECT_FALSE(sigma[thermometry::kAl2O3].relative);
  EXPECT_EQ(sigma[thermometry::kErrorXab].value, 0.02);
  // Oxides not named keep their defaults.
  EXPECT_EQ(
      sigma[thermometry::kMgO].value,
      thermometry::defaultAnalyticalErrors().sigma[thermometry::kMgO].value);
  // The draws evaluate what the table shows.
  EXPECT_EQ(options.monteCarlo.evaluation.extraPressures,
            (std::vector<double>{2}));
  ASSERT_EQ(options.monteCarlo.evaluation.barometers.size(), 1u);
  EXPECT_EQ(options.monteCarlo.evaluation.barometers[0]->code, "S92");
}

TEST(Options, UsageErrors) {
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"--unknown", "a.txt"},
      {"-o", "r.txt", "a.txt", "b.txt"},
      {"--csv"},
      {"--pressure", "2", "a.txt"},
      {"--solve-pt", "a.txt"},
      {"--csv", "-", "-o", "-", "a.txt"},
      {"--csv", "t.csv", "--pressure", "-3", "a.txt"},
      {"--format", "xlsx", "a.txt"},
      {"--pair-by", "Grain", "a.csv"},
      {"--all-pairs", "a.csv"},
      {"--barometer", "S92", "a.csv"},
      {"--plot", "p.png", "--barometer", "XY99", "a.csv"},
      {"--check", "--plot", "p.png", "a.csv"},
      {"--mc", "0", "--csv", "t.csv", "a.txt"},
      {"--mc", "ten", "--csv", "t.csv", "a.txt"},
      {"--mc", "100", "a.txt"},
      {"--seed", "3", "--csv", "t.csv", "a.txt"},
      {"--calibration-errors", "--csv", "t.csv", "a.txt"},
      {"--mc", "9", "--sigma", "SiO2", "--csv", "t.csv", "a.txt"},
  };
  for (const auto& arguments : cases) {
    EXPECT_THROW(parse(arguments), UsageError) << arguments.size();
  }
}

}  // namespace
