// The command line of tavrix-batch.
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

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
      {"0", {0}},
      {"15,0.25", {15, 0.25}},
      {"007.50", {7.5}},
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
  EXPECT_EQ(options.table.pressures, (std::vector<double>{2, 8}));
  EXPECT_TRUE(options.table.solvePressureTemperature);
  EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(parse({"-o", "-", "x"}).output, "-");
  EXPECT_EQ(parse({"-oreport.txt", "x"}).output, "report.txt");
  EXPECT_EQ(parse({"--", "-o"}).inputs, (std::vector<std::string>{"-o"}));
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
  };
  for (const auto& arguments : cases) {
    EXPECT_THROW(parse(arguments), UsageError) << arguments.size();
  }
}

}  // namespace
