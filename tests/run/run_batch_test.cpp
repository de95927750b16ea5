// Whole runs: from an analyses file to its report, including the runs that
// end in an error, and reports compared byte for byte with reviewed files.
#include "run/run_batch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "base/inout_error.h"
#include "files/byte_files.h"
#include "outputs/report_block.h"
#include "tests/run/run_ways.h"
#include "tests/support/run_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::FillingSink;
using testing_support::kHeader;
using testing_support::kWorkedNumbers;
using testing_support::runOnBytes;

std::string sampleText(const std::string& name) {
  return name + "\n" + std::string(kWorkedNumbers);
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++found;
  }
  return found;
}

TEST(RunBatch, HeaderAndEndMarkerOnlyGiveTheTitleLines) {
  const auto outcome = runOnBytes(std::string(kHeader) + "*\n");
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.report, kReportTitle);
}

TEST(RunBatch, EachBlockFollowsOneEmptyLineAndNothingFollowsTheLast) {
  const auto outcome =
      runOnBytes(std::string(kHeader) + sampleText("first") +
                 sampleText("second") + sampleText("third") + "*\n");
  ASSERT_EQ(outcome.error, "");
  const std::string& report = outcome.report;
  ASSERT_TRUE(report.starts_with(kReportTitle));
  EXPECT_EQ(count(report, "\n\n\n\n\nfirst\n"), 1u);
  EXPECT_EQ(count(report, "degC\n\n\n\n\nsecond\n"), 1u);
  EXPECT_EQ(count(report, "degC\n\n\n\n\nthird\n"), 1u);
  EXPECT_EQ(count(report, "   T (ed-ri)"), 3u);
  EXPECT_TRUE(
      report.ends_with("   T (ed-ri)   735   751   768   784   degC\n"));
  EXPECT_EQ(count(report, "\n\n\n\n\n"), 3u) << "four empty lines per block";
}

TEST(RunBatch, StopsAtTheFirstInvalidSampleAfterWritingThoseBefore) {
  struct FailureCase {
    const char* description;
    std::string input;
    std::size_t blocks;
  };
  const FailureCase cases[] = {
      {"no end marker",
       std::string(kHeader) + sampleText("a") + sampleText("b"), 2},
      {"invalid number in the fourth sample",
       std::string(kHeader) + sampleText("a") + sampleText("b") +
           sampleText("c") + "d\n45.0 1.5 9.0 0.0 0.0 14,0 0.3\n*\n",
       3},
      {"empty file", "", 0},
      {"header only", std::string(kHeader), 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.description);
    const auto outcome = runOnBytes(c.input);
    EXPECT_EQ(outcome.error, "Invalid input");
    EXPECT_TRUE(outcome.report.starts_with(kReportTitle));
    EXPECT_EQ(count(outcome.report, "   T (ed-ri)"), c.blocks);
    if (c.blocks > 0) {
      EXPECT_TRUE(outcome.report.ends_with("degC\n"))
          << "a block is written whole or not at all";
    }
  }
}

TEST(RunBatch, SecondRunReadsItsOwnHeader) {
  // Nothing of the first run's columns or values reaches the second.
  const auto first = runOnBytes(
      std::string(kHeader) +
      "a\n45.0 1.5 9.0 0.2 3.0 14.0 0.3 13.0 11.5 1.5 0.8 0.65\n*\n");
  ASSERT_EQ(first.error, "");
  const auto second = runOnBytes(
      "K2O Na2O CaO MgO MnO FeO Al2O3 TiO2 SiO2 X Y\n"
      "b\n0.8 1.5 11.5 13.0 0.3 14.0 9.0 1.5 45.0 7 7 0.65\n*\n");
  ASSERT_EQ(second.error, "");
  // The second header names neither Cr2O3 nor Fe2O3: both are 0, so the
  // report equals the worked example's.
  const auto expected =
      runOnBytes(std::string(kHeader) + sampleText("b") + "*\n");
  EXPECT_EQ(second.report, expected.report);
}

// Reviewed reports of whole inputs, compared byte for byte.
TEST(RunBatch, GoldenReports) {
  struct GoldenCase {
    const char* input;
    const char* report;
    const char* error;
  };
  const GoldenCase cases[] = {
      {"worked-example.txt", "worked-example_o.txt", ""},
      {"catalina.txt", "catalina_o.txt", ""},
      {"edge-cases.txt", "edge-cases_o.txt", ""},
      {"crlf-quoted-header.txt", "crlf-quoted-header_o.txt", ""},
      {"invalid-fourth-sample.txt", "invalid-fourth-sample_o.txt",
       "Invalid input"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string input =
        testing_support::readFileBytes(testing_support::dataFile(c.input));
    ASSERT_FALSE(input.empty());
    const auto outcome = runOnBytes(input);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.report, testing_support::readFileBytes(
                                  testing_support::dataFile(c.report)));
  }
}

TEST(RunBatch, ReportsTheSameAcrossBufferBoundaries) {
  // Many samples with CR LF line ends: some CR LF pairs straddle the input
  // buffer's refills, and the report runs over several output buffers.
  std::string input =
      "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O\r\n";
  std::string unix = std::string(kHeader);
  for (int i = 0; i < 5000; ++i) {
    const std::string name = "amph " + std::to_string(i);
    input += name +
             "\r\n45.0 1.5 9.0 0.0 0.0 14.0\r\n0.3 13.0 11.5 1.5 0.8 0.65\r\n";
    unix += sampleText(name);
  }
  input += "*\r\n";
  unix += "*\n";
  const auto crlf = runOnBytes(input);
  const auto lf = runOnBytes(unix);
  ASSERT_EQ(crlf.error, "");
  EXPECT_GT(crlf.report.size(), 2 * OutputFile::kBufferSize);
  EXPECT_EQ(crlf.report, lf.report);
}

// A report that cannot be written ends the run with the system's message,
// on one thread and pipelined alike: what reached the device is the
// report's beginning, unaltered; both files are closed; the notes stop at
// the sample whose block failed though a pipelined reader went further;
// and a read error further on is not the one raised.
TEST(RunBatch, WriteFailuresEndTheRunWithTheSystemsMessage) {
  const std::string input = run_testing::noisyInput(2000, 0);
  const std::string readErrorLater = run_testing::noisyInput(2000, 1990);
  const std::string complete = runOnBytes(input).report;

  struct SinkCase {
    const char* description;
    std::size_t capacity;
    bool failOnClose;
  };
  const SinkCase cases[] = {
      {"full at the first flush", 100, false},
      {"full at a later flush", 3 * OutputFile::kBufferSize + 5, false},
      {"full at the last flush", complete.size() - 1, false},
      {"device error at close", complete.size(), true},
  };
  for (const SinkCase& c : cases) {
    for (const std::string* bytes : {&input, &readErrorLater}) {
      SCOPED_TRACE(std::string(c.description) +
                   (bytes == &input ? "" : ", read error later"));
      const run_testing::Outcome oneThread =
          run_testing::runOnce(*bytes, nullptr, c.capacity, c.failOnClose);
      if (bytes == &input) {
        EXPECT_EQ(oneThread.error, "Disk Full");
        EXPECT_NE(oneThread.osError, 0);
      } else {
        EXPECT_NE(oneThread.error, "");
      }
      EXPECT_EQ(oneThread.reportClosings, 1) << "the report file is closed";
      EXPECT_EQ(oneThread.inputClosings, 1) << "the input is closed";
      EXPECT_EQ(oneThread.report, complete.substr(0, oneThread.report.size()));
      for (const PipelineShape& shape : run_testing::kShapes) {
        SCOPED_TRACE(std::to_string(shape.samplesPerBatch) + " a batch");
        run_testing::expectSameOutcome(
            run_testing::runOnce(*bytes, &shape, c.capacity, c.failOnClose),
            oneThread);
      }
    }
  }
}

TEST(RunBatch, AReadErrorStillLeavesTheEarlierBlocksOnDisk) {
  testing_support::TemporaryFolder folder;
  const std::string input = folder.file("in.txt");
  testing_support::writeFileBytes(input, std::string(kHeader) +
                                             sampleText("a") + sampleText("b") +
                                             "c\n1 2 3 oops\n*\n");
  ReportRequest request;
  request.inputPath = input;
  NoteList notes;
  EXPECT_THROW(runInputFile(request, RunSettings{}, notes), InOutError);
  const std::string report =
      testing_support::readFileBytes(folder.file("in_o.txt"));
  EXPECT_EQ(count(report, "   T (ed-ri)"), 2u);
  EXPECT_TRUE(report.ends_with("degC\n"));
}

}  // namespace

namespace {

// Two runs at once on different files, each through the whole path from
// the input file to its report file: a run keeps all its working state to
// itself, so both reports come out as their reviewed files, byte for byte.
TEST(RunBatchConcurrently, TwoRunsOnTwoThreadsGiveTheirOwnReports) {
  testing_support::TemporaryFolder folder;
  const std::pair<const char*, const char*> files[] = {
      {"catalina.txt", "catalina_o.txt"},
      {"edge-cases.txt", "edge-cases_o.txt"}};
  constexpr int kRounds = 40;
  std::string failures[2];
  auto runMany = [&](int which) {
    const auto [input, golden] = files[which];
    const std::string path = folder.file(input);
    const std::string expected =
        testing_support::readFileBytes(testing_support::dataFile(golden));
    for (int round = 0; round < kRounds; ++round) {
      ReportRequest request;
      request.inputPath = path;
      NoteList notes;
      const std::string reportPath =
          runInputFile(request, RunSettings{}, notes);
      if (testing_support::readFileBytes(reportPath) != expected) {
        failures[which] =
            std::string(input) + " differs in round " + std::to_string(round);
        return;
      }
    }
  };
  for (const auto& [input, golden] : files) {
    testing_support::writeFileBytes(
        folder.file(input),
        testing_support::readFileBytes(testing_support::dataFile(input)));
  }
  std::thread first(runMany, 0);
  std::thread second(runMany, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
}

}  // namespace
