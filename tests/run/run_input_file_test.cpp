// Opening one input's run as every front end opens it: the report never
// written over what the run reads, failures told under the file that
// failed, --all-pairs counted and bounded before the report exists, and a
// failure found late saying what was written before it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "files/report_path.h"
#include "readers/input_kind.h"
#include "run/report_pipeline.h"
#include "run/run_batch.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::readFileBytes;
using testing_support::TemporaryFolder;
using testing_support::writeFileBytes;

std::size_t blocks(const std::string& report) {
  std::size_t count = 0;
  for (std::size_t at = report.find("T (ed-ri)"); at != std::string::npos;
       at = report.find("T (ed-ri)", at + 1)) {
    ++count;
  }
  return count;
}

// The error a call raises; fails the test when it raises none.
InOutError failureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const InOutError& error) {
    return error;
  }
  ADD_FAILURE() << "no failure";
  return InOutError("");
}

TEST(OpenRunFiles, RefusesAReportThatIsTheInputUnderTheReportsName) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.txt");
  const std::string content =
      readFileBytes(testing_support::dataFile("worked-example.txt"));
  writeFileBytes(input, content);
  ASSERT_EQ(::symlink(input.c_str(), folder.file("sym.txt").c_str()), 0);
  ASSERT_EQ(::link(input.c_str(), folder.file("hard.txt").c_str()), 0);
  struct Case {
    std::string report;
    std::string detail;
  };
  const Case cases[] = {
      {input, "refused as the report of " + input + ": it is that input"},
      {folder.file("sym.txt"), "refused as the report of " + input +
                                   ": it is that input (the same file)"},
      {folder.file("hard.txt"), "refused as the report of " + input +
                                    ": it is that input (the same file)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ReportRequest request;
    request.inputPath = input;
    request.reportPath = c.report;
    NoteList notes;
    const InOutError error = failureOf([&] { openRunFiles(request, notes); });
    EXPECT_STREQ(error.what(), "Access denied");
    EXPECT_EQ(error.file(), c.report);
    EXPECT_EQ(error.detail(), c.detail);
    EXPECT_EQ(readFileBytes(input), content);
  }
}

TEST(OpenRunFiles, ProtectsRegularFilesButNotDevices) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.txt");
  writeFileBytes(
      input, readFileBytes(testing_support::dataFile("worked-example.txt")));
  const std::string table = folder.file("all.csv");
  writeFileBytes(table, "keep\n");
  ReportRequest request;
  request.inputPath = input;
  request.reportPath = table;
  request.protectedFiles.push_back(
      {identityOfPath(table), "the table file (--csv)"});
  NoteList notes;
  const InOutError error = failureOf([&] { openRunFiles(request, notes); });
  EXPECT_EQ(error.file(), table);
  EXPECT_EQ(error.detail(), "refused as the report of " + input +
                                ": it is the table file (--csv)");
  EXPECT_EQ(readFileBytes(table), "keep\n");
  // The plagioclase table is read by the run as much as the input.
  const std::string plagioclase = folder.file("plag.csv");
  writeFileBytes(plagioclase, "keep\n");
  request.protectedFiles.clear();
  request.reportPath = plagioclase;
  request.reading.plagioclaseFile = plagioclase;
  const InOutError overPlagioclase =
      failureOf([&] { openRunFiles(request, notes); });
  EXPECT_EQ(overPlagioclase.detail(), "refused as the report of " + input +
                                          ": it is the plagioclase table " +
                                          plagioclase);
  EXPECT_EQ(readFileBytes(plagioclase), "keep\n");
  request.reading.plagioclaseFile.clear();
  // Two opens of /dev/null are not one file to protect.
  if (::access("/dev/null", W_OK) != 0) GTEST_SKIP() << "no /dev/null";
  request.reportPath = "/dev/null";
  request.protectedFiles = {{identityOfPath("/dev/null"), "the table file"}};
  RunFiles files = openRunFiles(request, notes);
  runBatch(files, RunSettings{}, notes);
}

TEST(OpenRunFiles, ACheckNamesAndCreatesNoReport) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.txt");
  writeFileBytes(
      input, readFileBytes(testing_support::dataFile("worked-example.txt")));
  ReportRequest request;
  request.inputPath = input;
  request.discardReport = true;
  NoteList notes;
  RunFiles files = openRunFiles(request, notes);
  EXPECT_EQ(files.reportPath, "");
  runBatch(files, RunSettings{}, notes);
  EXPECT_NE(::access(folder.file("in_o.txt").c_str(), F_OK), 0);
}

TEST(OpenRunFiles, FailuresToCreateTheReportNameIt) {
  TemporaryFolder folder;
  const std::string input = folder.file("in.txt");
  writeFileBytes(
      input, readFileBytes(testing_support::dataFile("worked-example.txt")));
  ReportRequest request;
  request.inputPath = input;
  request.reportPath = folder.file("none/in_o.txt");
  NoteList notes;
  const InOutError error = failureOf([&] { openRunFiles(request, notes); });
  EXPECT_STREQ(error.what(), "File not found");
  EXPECT_EQ(error.file(), request.reportPath);
  EXPECT_EQ(error.detail(), "cannot be created: its folder does not exist");
}

// --all-pairs: amphiboles A, B, C and plagioclase P1, P2 (grain 1, 1, 2 and
// 1, 2 by --pair-by Grain).
struct PairTables {
  TemporaryFolder folder;
  std::string amphiboles = folder.file("amph.csv");
  std::string plagioclase = folder.file("plag.csv");
  PairTables() {
    writeFileBytes(plagioclase,
                   "Name,Grain,SiO2,Al2O3,CaO,Na2O,K2O\n"
                   "P1,1,46.8,34.2,17.1,1.61,0.05\n"
                   "P2,2,55,28,10,5.5,0.1\n");
    writeFileBytes(amphiboles,
                   "Sample,Grain,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\n"
                   "A,1,45,1.5,9,14,13,11.5,1.5,0.8\n"
                   "B,1,45,1.5,9,14,13,11.5,1.5,0.8\n"
                   "C,2,45,1.5,9,14,13,11.5,1.5,0.8\n");
  }
  ReportRequest request(const std::string& pairBy = {}) const {
    ReportRequest request;
    request.inputPath = amphiboles;
    request.reading.plagioclaseFile = plagioclase;
    request.reading.allPairs = true;
    request.reading.table.analysis.pairColumn = pairBy;
    return request;
  }
};

TEST(OpenRunFiles, SaysHowManyPairsBeforeTheFirst) {
  struct Case {
    std::string pairBy;
    std::string note;
    std::size_t blocks;
  };
  const Case cases[] = {
      {"",
       "--all-pairs makes 6 pairs of 3 amphiboles and 2 plagioclase analyses",
       6},
      {"Grain",
       "--all-pairs makes 3 pairs of 3 amphiboles and 2 plagioclase analyses "
       "of the same Grain",
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairBy);
    PairTables tables;
    NoteList notes;
    RunFiles files = openRunFiles(tables.request(c.pairBy), notes);
    // Told before a sample is read, and the count is what the run makes.
    ASSERT_FALSE(notes.all().empty());
    EXPECT_EQ(notes.all().front().text, c.note);
    runBatch(files, RunSettings{}, notes);
    EXPECT_EQ(blocks(readFileBytes(files.reportPath)), c.blocks);
  }
}

TEST(OpenRunFiles, RefusesMorePairsThanTheBoundBeforeTheReportExists) {
  PairTables tables;
  ReportRequest request = tables.request();
  request.mostPairs = 5;
  NoteList notes;
  const InOutError error = failureOf([&] { openRunFiles(request, notes); });
  EXPECT_STREQ(error.what(), "Too many pairs");
  EXPECT_EQ(error.detail(),
            "--all-pairs would make 6 pairs of 3 amphiboles and 2 plagioclase "
            "analyses, more than 5: give --max-pairs 6 to run them all");
  EXPECT_NE(::access(tables.folder.file("amph_o.txt").c_str(), F_OK), 0);
  request.mostPairs = 6;
  RunFiles files = openRunFiles(request, notes);
  runBatch(files, RunSettings{}, notes);
  EXPECT_EQ(blocks(readFileBytes(files.reportPath)), 6u);
}

// One table of both minerals, the same analyses as above: its own
// plagioclase rows are counted and bounded in the same way.
TEST(OpenRunFiles, BoundsThePairsOfATablesOwnPlagioclaseRows) {
  PairTables tables;
  const std::string mixed = tables.folder.file("mixed.csv");
  writeFileBytes(mixed,
                 "Sample,Mineral,Grain,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\n"
                 "A,Hbl,1,45,1.5,9,14,13,11.5,1.5,0.8\n"
                 "P1,Plag,1,46.8,,34.2,,,17.1,1.61,0.05\n"
                 "B,Hbl,1,45,1.5,9,14,13,11.5,1.5,0.8\n"
                 "C,Hbl,2,45,1.5,9,14,13,11.5,1.5,0.8\n"
                 "P2,Plag,2,55,,28,,,10,5.5,0.1\n");
  ReportRequest request = tables.request();
  request.inputPath = mixed;
  request.reading.plagioclaseFile.clear();
  request.mostPairs = 5;
  NoteList notes;
  const InOutError error = failureOf([&] { openRunFiles(request, notes); });
  EXPECT_STREQ(error.what(), "Too many pairs");
  EXPECT_EQ(error.detail(),
            "--all-pairs would make 6 pairs of 3 amphiboles and 2 plagioclase "
            "analyses, more than 5: give --max-pairs 6 to run them all");
  request.mostPairs = 6;
  RunFiles files = openRunFiles(request, notes);
  runBatch(files, RunSettings{}, notes);
  EXPECT_EQ(blocks(readFileBytes(files.reportPath)), 6u);
  // A table without a mineral column has nothing of its own to pair.
  request.inputPath = tables.amphiboles;
  NoteList plain;
  openRunFiles(request, plain);
  for (const Note& note : plain.all()) {
    EXPECT_EQ(note.text.find("--all-pairs makes"), std::string::npos);
  }
}

TEST(OpenRunFiles, FailuresOfThePlagioclaseTableNameIt) {
  PairTables tables;
  ReportRequest request = tables.request();
  request.reading.allPairs = false;
  request.reading.plagioclaseFile = tables.folder.file("missing.csv");
  NoteList notes;
  RunFiles files = openRunFiles(request, notes);
  InOutError error = failureOf([&] { runBatch(files, RunSettings{}, notes); });
  EXPECT_STREQ(error.what(), "File not found");
  EXPECT_EQ(error.file(), request.reading.plagioclaseFile);
  // A cell it cannot read: its row, under its name, not the amphiboles'.
  writeFileBytes(tables.plagioclase,
                 "Name,SiO2,Al2O3,CaO,Na2O,K2O\nP1,46.8,34.2,17;1,1.61,0.05\n");
  request.reading.plagioclaseFile = tables.plagioclase;
  files = openRunFiles(request, notes);
  error = failureOf([&] { runBatch(files, RunSettings{}, notes); });
  EXPECT_STREQ(error.what(), "Invalid input");
  EXPECT_EQ(error.file(), tables.plagioclase);
  ASSERT_TRUE(error.inputProblem());
  EXPECT_EQ(error.inputProblem()->line, 2);
}

// The data sheet of the probe workbook with a wrong checksum: libzip finds
// it at the member's end, after every row was read and written.
std::string damagedWorkbook() {
  std::string bytes =
      readFileBytes(testing_support::dataFile("tables/probe-workbook.xlsx"));
  const std::string member = "xl/worksheets/sheet2.xml";
  const auto number = [&](std::size_t at, int size) {
    std::size_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
      value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
  };
  for (std::size_t at = bytes.find("PK\1\2"); at != std::string::npos;
       at = bytes.find("PK\1\2", at + 4)) {
    if (bytes.compare(at + 46, member.size(), member) == 0 &&
        number(at + 28, 2) == member.size()) {
      bytes[at + 16] = static_cast<char>(bytes[at + 16] ^ 0xFF);
      const std::size_t local = number(at + 42, 4);
      bytes[local + 14] = static_cast<char>(bytes[local + 14] ^ 0xFF);
      return bytes;
    }
  }
  ADD_FAILURE() << "no " << member;
  return bytes;
}

TEST(OpenRunFiles, AFailureFoundAfterTheRowsSaysTheyWereWritten) {
  TemporaryFolder folder;
  const std::string input = folder.file("damaged.xlsx");
  writeFileBytes(input, damagedWorkbook());
  for (const bool pipelined : {false, true}) {
    SCOPED_TRACE(pipelined ? "pipelined" : "one thread");
    ReportRequest request;
    request.inputPath = input;
    NoteList notes;
    RunFiles files = openRunFiles(request, notes);
    const InOutError error = failureOf([&] {
      if (pipelined) {
        runBatchPipelined(files, RunSettings{}, notes, PipelineShape{1, 2});
      } else {
        runBatchOnOneThread(files, RunSettings{});
      }
    });
    EXPECT_STREQ(error.what(), "Invalid input");
    ASSERT_TRUE(error.inputProblem());
    EXPECT_EQ(error.inputProblem()->problem, "damaged (checksum error)");
    EXPECT_EQ(error.detail(),
              "found only after 5 samples were read: their "
              "blocks were written to " +
                  folder.file("damagedx_o.txt"));
    EXPECT_EQ(blocks(readFileBytes(folder.file("damagedx_o.txt"))), 5u);
  }
  // A row's own failure says where by its row, and needs no such words.
  const std::string bad = folder.file("bad.csv");
  writeFileBytes(bad,
                 "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,XAb\n"
                 "A,45,1.5,9,14,13,11.5,1.5,0.8,0.65\n"
                 "B,45,1.5,9,14;0,13,11.5,1.5,0.8,0.65\n");
  ReportRequest request;
  request.inputPath = bad;
  NoteList notes;
  const InOutError error =
      failureOf([&] { runInputFile(request, RunSettings{}, notes); });
  EXPECT_EQ(error.detail(), "");
}

// Restores an environment variable when the test ends.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(OpenRunFiles, AMissingTemporaryFolderIsToldUnderItsName) {
  TemporaryFolder folder;
  const std::string input = folder.file("probe.xlsx");
  writeFileBytes(
      input,
      readFileBytes(testing_support::dataFile("tables/probe-workbook.xlsx")));
  const std::string missing = folder.file("no-such-folder");
  ScopedVariable temporary("TMPDIR", missing);
  ReportRequest request;
  request.inputPath = input;
  // Every shared string to the temporary file.
  request.reading.table.xlsx.limits.sharedStringsInMemory = 0;
  NoteList notes;
  const InOutError error =
      failureOf([&] { runInputFile(request, RunSettings{}, notes); });
  EXPECT_STREQ(error.what(), "File not found");
  EXPECT_EQ(error.file(), missing);
  EXPECT_EQ(error.detail(),
            "the temporary file for a workbook's shared strings cannot be "
            "created in this folder (TMPDIR)");
}

// A report picked as an input is told by its title lines, whatever its
// name or the format asked for, before any report of it is created.
struct ReportAsInputCase {
  const char* name;
  InputFormat format;
};

TEST(RunInputFile, AReportPickedAsAnInputIsRefusedAsSuch) {
  const std::string report =
      readFileBytes(testing_support::dataFile("worked-example_o.txt"));
  const ReportAsInputCase cases[] = {
      {"run1_o.txt", InputFormat::automatic},
      {"renamed.txt", InputFormat::automatic},
      {"run1_o.csv", InputFormat::automatic},
      {"run1_o.txt", InputFormat::text},
      {"run1_o.txt", InputFormat::table},
  };
  for (const ReportAsInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    writeFileBytes(folder.file(c.name), report);
    ReportRequest request;
    request.inputPath = folder.file(c.name);
    request.reading.format = c.format;
    NoteList notes;
    const InOutError error =
        failureOf([&] { (void)openRunFiles(request, notes); });
    EXPECT_STREQ(error.what(), "Invalid input");
    ASSERT_TRUE(error.inputProblem());
    EXPECT_EQ(describeInputProblem(*error.inputProblem()),
              "this is a report written by Tavrix, not an input");
    EXPECT_NE(::access(deriveReportPath(request.inputPath).c_str(), F_OK), 0)
        << "no report of the report";
  }
  // The title's first line alone, as an input's first line, is no report.
  EXPECT_EQ(identifyInput("in.txt",
                          "Hornblende-plagioclase temperatures\n" +
                              std::string(testing_support::kHeader),
                          InputFormat::automatic),
            InputKind::text);
}

}  // namespace
