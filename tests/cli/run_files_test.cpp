// The check before a run writes anything: no output over a file the run
// reads, nor over another output; devices never clash.
#include "cli/run_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::TemporaryFolder;
using testing_support::writeFileBytes;

Options parse(std::vector<std::string> arguments) {
  std::vector<const char*> argv = {"tavrix-batch"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  return parseArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(RunFiles, ListsWhatTheRunReadsAndWrites) {
  const std::vector<RunFile> files =
      runFiles(parse({"--plag", "p.csv", "--csv", "t.csv", "--plot", "d.svg",
                      "a.csv", "dir.x/b.txt"}));
  std::vector<std::string> listed;
  for (const RunFile& file : files) {
    listed.push_back(std::string(file.written ? "w " : "r ") + file.role + " " +
                     file.path + (file.of.empty() ? "" : " of " + file.of));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "r input a.csv",
                        "r input dir.x/b.txt",
                        "r --plag p.csv",
                        "w the report a_o.txt of a.csv",
                        "w the report dir.x/b_o.txt of dir.x/b.txt",
                        "w --csv t.csv",
                        "w --plot d.svg",
                    }));
  // -o replaces the report beside the input; --check writes nothing.
  const std::vector<RunFile> chosen = runFiles(parse({"-o", "-", "a.csv"}));
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[1].role, "-o");
  EXPECT_TRUE(chosen[1].standardOutput);
  EXPECT_EQ(runFiles(parse({"--check", "a.csv", "b.csv"})).size(), 2u);
}

TEST(RunFiles, RefusesAnOutputOverAFileTheRunReads) {
  TemporaryFolder folder;
  const auto at = [&](const std::string& name) { return folder.file(name); };
  for (const char* name : {"plag.csv", "amph.csv", "two.txt", "two_o.txt",
                           "in.svg", "run1.txt", "run1.csv"}) {
    writeFileBytes(at(name), "x\n");
  }
  ASSERT_EQ(::symlink(at("amph.csv").c_str(), at("link.csv").c_str()), 0);
  ASSERT_EQ(::link(at("plag.csv").c_str(), at("hard.csv").c_str()), 0);
  // Creating through a dangling link makes the file it points at.
  ASSERT_EQ(::symlink("later.csv", at("dangling.csv").c_str()), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string refusal;  // empty: no clash
  };
  const Case cases[] = {
      {{"-o", at("plag.csv"), "--plag", at("plag.csv"), at("amph.csv")},
       "-o " + at("plag.csv") + " would write over --plag " + at("plag.csv")},
      {{"--csv", at("plag.csv"), "--plag", at("plag.csv"), at("amph.csv")},
       "--csv " + at("plag.csv") + " would write over --plag " +
           at("plag.csv")},
      {{"--csv", at("hard.csv"), "--plag", at("plag.csv"), at("amph.csv")},
       "--csv " + at("hard.csv") + " would write over --plag " +
           at("plag.csv") + " (the same file)"},
      {{"--plot", at("in.svg"), at("in.svg")},
       "--plot " + at("in.svg") + " would write over input " + at("in.svg")},
      {{at("two.txt"), at("two_o.txt")},
       "the report " + at("two_o.txt") + " of input " + at("two.txt") +
           " would write over input " + at("two_o.txt")},
      {{"-o", at("link.csv"), at("amph.csv")},
       "-o " + at("link.csv") + " would write over input " + at("amph.csv") +
           " (the same file)"},
      // Outputs over each other, whether or not the file is there yet.
      {{"--csv", at("new.txt"), "-o", folder.path().string() + "/./new.txt",
        at("amph.csv")},
       "--csv " + at("new.txt") + " would write over -o " +
           folder.path().string() + "/./new.txt (the same file)"},
      {{"--csv", at("dangling.csv"), "--plot", at("later.csv"), at("amph.csv")},
       "--plot " + at("later.csv") + " would write over --csv " +
           at("dangling.csv") + " (the same file)"},
      {{at("run1.txt"), at("run1.csv")},
       "the report " + at("run1_o.txt") + " of input " + at("run1.csv") +
           " would write over the report " + at("run1_o.txt") + " of input " +
           at("run1.txt")},
      // An input that is not there yet is still not to be written over.
      {{at("gone.txt"), at("gone_o.txt")},
       "the report " + at("gone_o.txt") + " of input " + at("gone.txt") +
           " would write over input " + at("gone_o.txt")},
      // Devices are no files to destroy; other names are other files.
      {{"-o", "/dev/null", "--csv", "/dev/null", "--plot", "/dev/null",
        at("amph.csv")},
       ""},
      {{"--csv", at("t.csv"), "--plag", at("plag.csv"), at("amph.csv")}, ""},
      {{"--check", "--plag", at("amph.csv"), at("amph.csv")}, ""},
      {{"-o", at("missing-folder/r.txt"), at("amph.csv")}, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) line += argument + " ";
    SCOPED_TRACE(line);
    const std::optional<std::string> clash =
        findClash(runFiles(parse(c.arguments)));
    if (c.refusal.empty()) {
      EXPECT_FALSE(clash) << *clash;
    } else {
      ASSERT_TRUE(clash);
      EXPECT_EQ(*clash, c.refusal + ": nothing was run");
    }
  }
}

}  // namespace
