// The report written on two threads against the same run on one: the same
// bytes, the same notes, the same first failure in the order of the samples,
// with both files closed. Small batches make the second thread start after
// a sample or two, so short inputs and failures at any point of the ring go
// through it.
#include "run/report_pipeline.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "base/inout_error.h"
#include "base/notes.h"
#include "files/byte_files.h"
#include "run/run_batch.h"
#include "tests/run/run_ways.h"
#include "tests/support/run_support.h"
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using run_testing::expectSameOutcome;
using run_testing::kShapes;
using run_testing::noisyInput;
using run_testing::Outcome;
using run_testing::runOnce;
using testing_support::kHeader;

TEST(ReportPipeline, GoldenInputsGiveTheReviewedReports) {
  const std::pair<const char*, const char*> goldens[] = {
      {"worked-example.txt", "worked-example_o.txt"},
      {"catalina.txt", "catalina_o.txt"},
      {"edge-cases.txt", "edge-cases_o.txt"},
      {"crlf-quoted-header.txt", "crlf-quoted-header_o.txt"},
      {"invalid-fourth-sample.txt", "invalid-fourth-sample_o.txt"},
  };
  for (const auto& [input, golden] : goldens) {
    const std::string bytes =
        testing_support::readFileBytes(testing_support::dataFile(input));
    ASSERT_FALSE(bytes.empty()) << input;
    const Outcome oneThread = runOnce(bytes, nullptr);
    EXPECT_EQ(oneThread.report, testing_support::readFileBytes(
                                    testing_support::dataFile(golden)));
    for (const PipelineShape& shape : kShapes) {
      SCOPED_TRACE(std::string(input) + ", " +
                   std::to_string(shape.samplesPerBatch) + " a batch");
      expectSameOutcome(runOnce(bytes, &shape), oneThread);
    }
  }
}

TEST(ReportPipeline, AReadErrorLeavesTheSamplesBeforeIt) {
  struct ReadCase {
    const char* description;
    std::string input;
  };
  const ReadCase cases[] = {
      {"in the first sample", noisyInput(40, 1)},
      {"in the middle", noisyInput(40, 23)},
      {"in the last sample", noisyInput(40, 40)},
      {"no end marker",
       noisyInput(40, 0).substr(0, noisyInput(40, 0).size() - 2)},
      {"no error", noisyInput(40, 0)},
      {"header only", std::string(kHeader)},
  };
  for (const ReadCase& c : cases) {
    const Outcome oneThread = runOnce(c.input, nullptr);
    for (const PipelineShape& shape : kShapes) {
      SCOPED_TRACE(std::string(c.description) + ", " +
                   std::to_string(shape.samplesPerBatch) + " a batch");
      expectSameOutcome(runOnce(c.input, &shape), oneThread);
    }
  }
  EXPECT_EQ(runOnce(noisyInput(40, 23), nullptr).error, "Invalid input");
}

// A plagioclase typed in as an amphibole gives ed-ri far below absolute
// zero: the report prints it as ever, and a note beside it says it is no
// temperature, in the same words and order whichever way the run writes.
TEST(ReportPipeline, TemperaturesBelowAbsoluteZeroAreNotedEitherWay) {
  // The An 85 plagioclase of the Catalina benchmark pairs, X(ab) 0.8.
  const std::string plagioclase =
      "46.8 0 34.2 0 0 0.77 0 0.08 17.1 1.61 0.05 0.8\n";
  std::string input(kHeader);
  for (int i = 1; i <= 5; ++i) {
    input += "plag " + std::to_string(i) + "\n" + plagioclase;
    input += "amph " + std::to_string(i) + "\n" +
             std::string(testing_support::kWorkedNumbers);
  }
  input += "*\n";
  const Outcome oneThread = runOnce(input, nullptr);
  EXPECT_NE(oneThread.notes.find("3 plag 1: ed-ri gives -"), std::string::npos)
      << oneThread.notes;
  EXPECT_NE(oneThread.notes.find("degC at 0 kbar, below absolute zero: not a "
                                 "temperature"),
            std::string::npos);
  EXPECT_NE(oneThread.notes.find("... and 2 more samples with a temperature "
                                 "below absolute zero"),
            std::string::npos);
  EXPECT_EQ(oneThread.notes.find(" amph "), std::string::npos);
  for (const PipelineShape& shape : kShapes) {
    SCOPED_TRACE(shape.samplesPerBatch);
    expectSameOutcome(runOnce(input, &shape), oneThread);
  }
}

// An observer sees each sample as its block is written: runBatch keeps
// such runs on the calling thread, sample after sample.
TEST(ReportPipeline, ObservedRunsStayOnTheCallingThread) {
  struct Watcher final : SampleObserver {
    void sampleEvaluated(const EvaluatedSample& evaluated) override {
      sameThread &= std::this_thread::get_id() == caller;
      inOrder &= evaluated.index == seen++;
      const std::string expected = "s" + std::to_string(seen);
      namesMatch &= evaluated.sample.name == expected;
    }
    std::thread::id caller = std::this_thread::get_id();
    std::uint64_t seen = 0;
    bool sameThread = true;
    bool inOrder = true;
    bool namesMatch = true;
  } watcher;
  RunSettings settings;
  settings.observers.push_back(&watcher);
  EXPECT_FALSE(pipelineSuits(settings));
  const auto outcome =
      testing_support::runOnBytes(noisyInput(600, 0), settings);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(watcher.seen, 600u);
  EXPECT_TRUE(watcher.sameThread);
  EXPECT_TRUE(watcher.inOrder);
  EXPECT_TRUE(watcher.namesMatch);
}

}  // namespace
