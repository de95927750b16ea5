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
  EXPECT_EQ(options.plotStyle, "");
  EXPECT_EQ(
      parse({"--plot", "p.png", "--plot-style", "summary", "a.csv"}).plotStyle,
      "summary");
  EXPECT_EQ(parse({"--plot-style=lines", "--plot", "p.png", "a.csv"}).plotStyle,
            "lines");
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

// --pair-by and --all-pairs need no --plag: a table whose Mineral column
// names each row's mineral pairs its own rows.
TEST(Options, PairingOptionsWithoutAPlagioclaseTable) {
  EXPECT_EQ(
      parse({"--pair-by", "Grain", "a.csv"}).reading.table.analysis.pairColumn,
      "Grain");
  EXPECT_TRUE(parse({"--all-pairs", "a.csv"}).reading.allPairs);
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

// Every message a wrong command line gets, word for word: scripts and
// users read them.
TEST(Options, UsageErrorMessages) {
  struct Case {
    std::vector<const char*> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{}, "no input file given"},
      {{"-q"}, "no input file given"},
      {{"--unknown", "a.txt"}, "unknown option '--unknown'"},
      {{"--frob=3", "a.txt"}, "unknown option '--frob=3'"},
      {{"-x", "a.txt"}, "unknown option '-x'"},
      {{"-qx", "a.txt"}, "unknown option '-qx'"},
      // Only whole names: a shortened one could change meaning when an
      // option is added.
      {{"--out=r.txt", "a.txt"}, "unknown option '--out=r.txt'"},
      {{"--quie", "a.txt"}, "unknown option '--quie'"},
      {{"--pres", "2", "a.txt"}, "unknown option '--pres'"},
      {{"a.txt", "--cs"}, "unknown option '--cs'"},
      // A flag takes no value.
      {{"--help=yes"}, "unknown option '--help=yes'"},
      {{"--check=1", "a.txt"}, "unknown option '--check=1'"},
      {{"--csv"}, "option '--csv' needs a value"},
      {{"a.txt", "-o"}, "option '-o' needs a value"},
      {{"a.txt", "--output"}, "option '--output' needs a value"},
      {{"a.txt", "--plag"}, "option '--plag' needs a value"},
      {{"-o", "r.txt", "a.txt", "b.txt"}, "-o takes one input file only"},
      {{"--check", "--csv", "t.csv", "a.txt"},
       "--check writes no report, no table and no diagram"},
      {{"--plag", "p.csv", "--max-pairs", "9", "a.csv"},
       "--max-pairs goes with --all-pairs"},
      {{"--plot-style", "lines", "a.csv"},
       "--plot-style goes with --plot FILE"},
      {{"--plot", "p.png", "--plot-style", "dots", "a.csv"},
       "--plot-style takes lines or summary, not 'dots'"},
      {{"--plag", "p.csv", "--all-pairs", "--max-pairs", "0", "a.csv"},
       "invalid --max-pairs '0': give a whole number from 1 to "
       "18446744073709551615"},
      {{"--seed", "3", "--csv", "t.csv", "a.txt"},
       "--sigma, --seed and --calibration-errors go with --mc N"},
      {{"--mc", "100", "a.txt"},
       "--mc adds columns to the table and ellipses to the diagram: give "
       "--csv FILE or --plot FILE as well"},
      {{"--mc", "ten", "--csv", "t.csv", "a.txt"},
       "invalid --mc 'ten': give a whole number from 1 to 10000000"},
      {{"--barometer", "S92", "a.csv"},
       "--barometer chooses for --solve-pt and --plot"},
      {{"--plot", "p.png", "--barometer", "XY99", "a.csv"},
       "unknown barometer 'XY99' in --barometer: give HZ86, H87, JR89, S92, "
       "AS95, M16, or all"},
      {{"--csv", "-", "-o", "-", "a.txt"},
       "the report and the table cannot both go to standard output"},
      {{"--xlsx", "-", "-o", "-", "a.txt"},
       "the workbook cannot go to standard output with the report or the "
       "table"},
      {{"--xlsx", "-", "--csv", "-", "a.txt"},
       "the workbook cannot go to standard output with the report or the "
       "table"},
      {{"--check", "--xlsx", "b.xlsx", "a.txt"},
       "--check writes no report, no table and no diagram"},
      {{"--solve-pt", "a.txt"},
       "--pressure and --solve-pt add columns to the table: give --csv FILE "
       "as well"},
      {{"--format", "xlsx", "a.txt"},
       "invalid --format 'xlsx': give auto, text or table"},
      {{"--mc", "9", "--sigma", "SiO2", "--csv", "t.csv", "a.txt"}, nullptr},
      // Several mistakes: the first in the order of the checks is told.
      {{"--solve-pt", "--mc", "5", "b.txt", "a.txt", "-o", "x"},
       "-o takes one input file only"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* argument : c.arguments)
      line += std::string(argument) + " ";
    SCOPED_TRACE(line);
    try {
      parse(c.arguments);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
      if (c.message != nullptr) {
        EXPECT_EQ(error.message, c.message);
      } else {
        EXPECT_TRUE(error.message.starts_with("--sigma: ")) << error.message;
      }
    }
  }
}

TEST(Options, InputsAndOptionsInAnyOrder) {
  // Options after inputs, "-" and "" as inputs, "--" ending the options,
  // short options grouped, values attached or apart.
  const Options options =
      parse({"a.txt", "-q", "-", "--csv=t.csv", "", "--", "-o", "--csv"});
  EXPECT_EQ(options.inputs,
            (std::vector<std::string>{"a.txt", "-", "", "-o", "--csv"}));
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.csv, "t.csv");
  EXPECT_EQ(options.output, "");
  const Options grouped = parse({"-qo", "r.txt", "a.txt"});
  EXPECT_TRUE(grouped.quiet);
  EXPECT_EQ(grouped.output, "r.txt");
  // "-o=FILE" has always meant FILE; apart, "=x" is a name like any other.
  EXPECT_EQ(parse({"-o=r.txt", "a.txt"}).output, "r.txt");
  EXPECT_EQ(parse({"-o", "=r.txt", "a.txt"}).output, "=r.txt");
  EXPECT_EQ(parse({"--output", "--csv", "a.txt"}).output, "--csv");
  // The last of an option given twice wins; pressures add up.
  const Options twice = parse({"--csv", "1.csv", "--csv", "2.csv", "--pressure",
                               "2", "--pressure=3", "a.txt"});
  EXPECT_EQ(twice.csv, "2.csv");
  EXPECT_EQ(twice.table.evaluation.extraPressures, (std::vector<double>{2, 3}));
  // Parsing twice in one process starts afresh.
  EXPECT_EQ(parse({"b.txt"}).inputs, (std::vector<std::string>{"b.txt"}));
}

TEST(Options, HelpAndVersionNeedNoInput) {
  EXPECT_TRUE(parse({"--help"}).help);
  // An unknown option is refused even beside --help.
  EXPECT_THROW(parse({"-h", "--bogus"}), UsageError);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_TRUE(parse({"-qh"}).help);
}

TEST(Options, PairsAreBoundedByDefaultAndOnRequest) {
  EXPECT_EQ(parse({"a.csv"}).mostPairs, tables::kMostPairsByDefault);
  EXPECT_EQ(tables::kMostPairsByDefault, 1'000'000u);
  EXPECT_EQ(parse({"--plag", "p.csv", "--all-pairs", "--max-pairs", "25000000",
                   "a.csv"})
                .mostPairs,
            25'000'000u);
}

TEST(Options, HelpShowsPercentSigns) {
  const std::string usage = kUsage;
  EXPECT_EQ(usage.find("%%"), std::string::npos);
  EXPECT_NE(usage.find("'SiO2=0.5%,Al2O3=0.02,Xab=0.01'"), std::string::npos);
  EXPECT_NE(usage.find("--max-pairs N"), std::string::npos);
}

}  // namespace
