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
#include "tests/support/test_support.h"

namespace {

using namespace thermometry;
using testing_support::FillingSink;
using testing_support::kHeader;

// Two samples a batch, two batches: the reader waits for the writer all the
// time; one sample a batch: a hand-over per sample; and the run's own.
const PipelineShape kShapes[] = {{1, 2}, {2, 2}, {3, 4}, PipelineShape{}};

// Everything a run leaves that its caller may read.
struct Outcome {
  std::string report;
  std::string error;
  std::string notes;
  std::string lastSample;  // the sample in the run's records at the end
  std::uint64_t sampleIndex = 0;
  bool filesClosed = false;
  int closings = 0;  // of a FillingSink device
};

std::string notesText(const NoteList& notes) {
  std::string text;
  for (const Note& note : notes.all()) {
    text +=
        std::to_string(note.line) + " " + note.sample + ": " + note.text + "\n";
  }
  return text;
}

// Runs `input` on one thread or pipelined, into memory or, with a
// capacity, into a device that fills up after that many bytes.
Outcome runOnce(const std::string& input, const PipelineShape* shape,
                std::size_t capacity = 0, bool failOnClose = false) {
  Outcome outcome;
  BatchRun run;
  run.input = inputFromBytes(input);
  if (capacity == 0) {
    run.output = outputToString(outcome.report);
  } else {
    run.output = OutputFile(std::make_unique<FillingSink>(
        outcome.report, capacity, failOnClose, outcome.closings));
  }
  try {
    if (shape != nullptr) {
      runBatchPipelined(run, *shape);
    } else {
      runBatchOnOneThread(run);
    }
  } catch (const InOutError& error) {
    outcome.error = error.what();
  }
  outcome.notes = notesText(run.notes);
  // The name, the rewritten iron and the temperatures of the last sample.
  outcome.lastSample = run.sample.name + " " +
                       std::to_string(run.sample.wt[5]) + " " +
                       std::to_string(run.cations.total) + " " +
                       std::to_string(run.result.tEdTr[1]) + " " +
                       std::to_string(run.result.tEdRi[4]);
  outcome.sampleIndex = run.sampleIndex;
  outcome.filesClosed = !run.input.isOpen() && !run.output.isOpen();
  return outcome;
}

void expectSameOutcome(const Outcome& pipelined, const Outcome& oneThread) {
  EXPECT_EQ(pipelined.error, oneThread.error);
  EXPECT_EQ(pipelined.report, oneThread.report);
  EXPECT_EQ(pipelined.notes, oneThread.notes);
  EXPECT_EQ(pipelined.lastSample, oneThread.lastSample);
  EXPECT_EQ(pipelined.sampleIndex, oneThread.sampleIndex);
  EXPECT_TRUE(pipelined.filesClosed);
  EXPECT_EQ(pipelined.closings, oneThread.closings);
}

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

// `count` samples, each with X(ab) above 1 so that each adds a note (the
// fourth and later only to a count), and an unreadable number in sample
// `bad` (none when 0).
std::string noisyInput(int count, int bad) {
  std::string input(kHeader);
  for (int i = 1; i <= count; ++i) {
    input += "s" + std::to_string(i) + "\n";
    input += i == bad ? "45.0 1.5 9.0 0.0 0.0 14,0 0.3 13.0 11.5 1.5 0.8 1.2\n"
                      : "45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 " +
                            std::to_string(1.0 + i / 1000.0) + "\n";
  }
  return input + "*\n";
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

// A block that cannot be written ends the run there, as on one thread: the
// notes stop at that sample though the reader went further, and a read
// error further on is not the one raised.
TEST(ReportPipeline, AWriteErrorEndsTheRunAtItsSample) {
  const std::string input = noisyInput(600, 0);
  const std::string readErrorLater = noisyInput(600, 590);
  const std::string complete = runOnce(input, nullptr).report;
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
      const Outcome oneThread =
          runOnce(*bytes, nullptr, c.capacity, c.failOnClose);
      ASSERT_NE(oneThread.error, "");
      for (const PipelineShape& shape : kShapes) {
        SCOPED_TRACE(std::string(c.description) + ", " +
                     std::to_string(shape.samplesPerBatch) + " a batch" +
                     (bytes == &input ? "" : ", read error later"));
        expectSameOutcome(runOnce(*bytes, &shape, c.capacity, c.failOnClose),
                          oneThread);
      }
    }
  }
}

// An observer reads the run's records as each block is written: runBatch
// keeps such runs on the calling thread, sample after sample.
TEST(ReportPipeline, ObservedRunsStayOnTheCallingThread) {
  struct Watcher final : SampleObserver {
    void sampleWritten(const BatchRun& run) override {
      sameThread &= std::this_thread::get_id() == caller;
      inOrder &= run.sampleIndex == ++seen;
      const std::string expected = "s" + std::to_string(seen);
      namesMatch &= run.sample.name == expected;
    }
    std::thread::id caller = std::this_thread::get_id();
    std::uint64_t seen = 0;
    bool sameThread = true;
    bool inOrder = true;
    bool namesMatch = true;
  } watcher;
  BatchRun run;
  run.observer = &watcher;
  EXPECT_FALSE(pipelineSuits(run));
  const auto outcome = testing_support::runOnBytes(run, noisyInput(600, 0));
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(watcher.seen, 600u);
  EXPECT_TRUE(watcher.sameThread);
  EXPECT_TRUE(watcher.inOrder);
  EXPECT_TRUE(watcher.namesMatch);
}

}  // namespace
